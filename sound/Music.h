// The music player: songs of parts streamed through one voice of the sound library.
// Library-wide state; the game thread only.
//
// A song is a playlist of parts, each part an audio file.  Parts follow each other by
// the song's own order and the song loops; a wanted song takes over at a part boundary
// by the playlist's transition table, after a fade, or at once.  The song list holds
// one extra record past the last song: the silent song, which has no parts.
//
// Playlist (a text file at the music folder followed by the song name; lines of up to
// 254 characters, cut at the first line feed and carriage return, leading blanks
// dropped, lines beginning with "#" skipped):
//   line 1   the song's short name (lower-cased, 7 characters kept)
//   line 2   the part count, in decimal
//   then     one line per part, lower-cased; an empty line ends the list early:
//              NAME {@tag TAG | SONG PART}...
//            "@tag TAG" gives the part a tag; "@tag end" also ends the song after it.
//            "SONG PART": when this part ends and SONG is wanted, SONG goes on at
//            PART ("none", "end" or an unknown part: no transition; an unknown song
//            is skipped).  Without a pair for the song itself a part is followed by
//            the next one, the last by the first.
// At a part boundary without a transition a tagless part goes on with its own
// successor; a tagged one ends the song: "end" into silence, "none" into the wanted
// song's first part, any other tag through the bridge file of that name first.
//
// Part files: a part named "spc..." is folder/NAME.EXT; any other is
// folder/SHORT/SHORTNAME.EXT.
#pragma once

#include "sound/AudioFile.h"

// Result codes of the music functions.
enum : int {
    kMusicOk         = 0,
    kMusicNotEnabled = 1,
    kMusicNoSonglist = 2,
    kMusicNoVoice    = 3,
    kMusicFailed     = 5,   // bad song index, music not allowed, no voice or file made
};

// Starts the audio files with the kind hook; the player is enabled and allowed.
// Returns 0.
int  musicInit(AudioKindHook kindHook);
// When enabled: releases the voice, closes the current file, frees the song list and
// stops the audio files; the player is disabled.
void musicShutdown();
bool musicIsEnabled();

// The folder the playlists and parts are found in ("/" is added when it ends in no
// separator; 255 characters kept) and the part files' extension (3 kept; null: "acm").
void musicSetPath(const char* folder, const char* extension);
// Reads the playlists of the named songs; a playlist that does not open leaves its
// song without parts.  Only when enabled.
void musicLoadSonglist(const char* const* names, int count);

// Plays the song from the part at the byte offset at once.
int  forceSong(int song, int part, int offset);
// Asks for the song at the next part boundary; starts it at once when nothing plays.
int  musicQueueSong(int song, int part, int offset);
// Fades the music out over the time, then plays the song (-1: stops).
void musicFadeToSong(int song, int part, int offset, int milliseconds);
// Asks for the silent song: the music ends through the playlist's tags.
int  musicFadeOut();
// Stops and releases the voice at once.
int  musicStop();

// 0..32767; the voice's volume follows.
void musicSetVolume(int nVolume);
int  musicGetVolume();
// Off stops the music and keeps any new voice from being made.
void musicEnable(bool on);
// True when the song is listed, has parts, and the part's file opens.
bool musicPartExists(int song, int part);

// Where the voice is playing now: the part (-1 unknown or no voice) and the byte
// offset within it (0 without a voice).
int  musicGetPlaylistPosition();
int  musicGetPlaylistOffset();

// ---- inspection ----------------------------------------------------------------------

int  musicGetSongCount();
int  musicGetCurrentSong();  // -1 none
int  musicGetCurrentPart();  // -1 while a bridge plays, -2 in silence
// The part's name and tag; null outside the song's parts.
const char* musicGetPartName(int song, int part);
const char* musicGetPartTag(int song, int part);
// The part of song `to` that follows when part `part` of `song` ends while `to` is
// wanted; -1 for none or outside the table.
int  musicGetTransition(int song, int part, int to);

// The music voice's read operation: fills the buffer with the next bytes of the song
// stream and returns how many it delivered; fewer than asked ends the stream.
int  musicReadStream(int handle, void* buffer, int bytes);
