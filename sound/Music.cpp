#include "sound/Music.h"

#include "resource/MappedFile.h"
#include "sound/SoundLib.h"
#include "sound/StreamPositionMap.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kNameKept     = 7;
constexpr int kFolderKept   = 255;
constexpr int kLineBuffer   = 255;      // 254 characters and the terminator
constexpr int kMusicBlock   = 32768;
constexpr int kMusicBuffers = 4;
constexpr int kStreamHandle = 1;        // what the voice's open returns
constexpr int kNoSong       = -3;       // no pending switch
constexpr int kBridgePart   = -1;
constexpr int kSilencePart  = -2;

struct CMusicSong
{
    std::string              m_strName;         // short name, lower case, <= 7 chars
    std::string              m_strPath;         // folder + the given name
    std::vector<signed char> m_aTransitions;    // parts x song count; empty: no table
    std::vector<std::string> m_aTags;           // per part; empty: none
    std::vector<std::string> m_aParts;          // per part name
    int Parts() const { return int(m_aParts.size()); }
};

struct CRequest
{
    int m_nSong;
    int m_nPart;    // -1: not given
    int m_nOffset;  // -1: not given
};

struct CMusicState
{
    bool  m_bEnabled = false;
    bool  m_bAllowed = false;
    std::string m_strFolder;
    std::string m_strExt = "acm";
    std::vector<CMusicSong> m_songs;     // song count + 1; the last is the silent song
    int   m_nSongCount = 0;
    bool  m_bHaveList  = false;
    CSoundVoice* m_pVoice = nullptr;     // owned: released by the player or at stream end
    int   m_nVolume    = kSoundMaxVolume;
    int   m_nCurSong   = -1;
    int   m_nCurPart   = 0;
    int   m_hFile      = 0;              // current audio-file handle; 0 none, owned
    CRequest m_request{0, -1, -1};
    CRequest m_pending{kNoSong, -1, -1};
    int   m_nNewFileBytes = 0;           // taken from a newly opened file by the last read
    int   m_nFillSong = -1, m_nFillPart = -1, m_nFillOffset = 0, m_nFillStart = 0;
};

CMusicState g;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// ---- playlists -----------------------------------------------------------------------

// Reads the playlist's lines as they count: cut at the line end, leading blanks
// dropped, comment lines skipped.  False at the end of the file.
class CPlaylistReader
{
public:
    explicit CPlaylistReader(const std::string& path) : m_pFile(MappedFileOpen(path.c_str())) {}
    ~CPlaylistReader() { if (m_pFile) MappedFileClose(m_pFile); }
    bool IsOpen() const { return m_pFile != nullptr; }

    bool Next(std::string& line)
    {
        char buffer[kLineBuffer];
        while (m_pFile->Tell() < int64_t(m_pFile->GetSize())) {
            m_pFile->ReadLine(buffer, kLineBuffer);
            buffer[std::strcspn(buffer, "\n")] = '\0';
            buffer[std::strcspn(buffer, "\r")] = '\0';
            const char* text = buffer;
            while (*text && std::isspace(static_cast<unsigned char>(*text)))
                ++text;
            if (*text == '#')
                continue;
            line = text;
            return true;
        }
        return false;
    }

private:
    CMappedFile* m_pFile;  // owned
};

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

int FindSong(const std::string& name)
{
    for (int s = 0; s < g.m_nSongCount; ++s)
        if (g.m_songs[size_t(s)].m_strName == name.substr(0, kNameKept))
            return s;
    return -1;
}

int FindPart(const CMusicSong& song, const std::string& name)
{
    if (name == "none" || name == "end")
        return -1;
    for (int p = 0; p < song.Parts(); ++p)
        if (song.m_aParts[size_t(p)] == name.substr(0, kNameKept))
            return p;
    return -1;
}

// First pass: the short name and the part names.
bool ReadParts(CMusicSong& song)
{
    CPlaylistReader reader(song.m_strPath);
    if (!reader.IsOpen())
        return false;
    std::string line;
    if (reader.Next(line))
        song.m_strName = Lower(line).substr(0, kNameKept);
    const int count = reader.Next(line) ? std::max(std::atoi(line.c_str()), 0) : 0;
    for (int p = 0; p < count && reader.Next(line) && !line.empty(); ++p) {
        const std::string lower = Lower(line);
        song.m_aParts.push_back(lower.substr(0, std::min(lower.find(' '), size_t(kNameKept))));
    }
    song.m_aTags.assign(song.m_aParts.size(), std::string());
    return true;
}

// Second pass, once every short name is known: the transition table and the tags.
void ReadTransitions(CMusicSong& song, int self)
{
    CPlaylistReader reader(song.m_strPath);
    if (!reader.IsOpen())
        return;
    const int count = g.m_nSongCount;
    song.m_aTransitions.assign(size_t(song.Parts()) * size_t(count), -1);
    std::string line;
    if (!reader.Next(line) || !reader.Next(line))
        return;
    for (int p = 0; p < song.Parts() && reader.Next(line) && !line.empty(); ++p) {
        signed char* row = &song.m_aTransitions[size_t(p) * size_t(count)];
        row[self] = static_cast<signed char>(p + 1 < song.Parts() ? p + 1 : 0);
        const std::vector<std::string> words = Words(Lower(line));
        for (size_t w = 1; w + 1 < words.size(); w += 2) {
            if (strcasecmp(words[w].c_str(), "@tag") == 0) {
                song.m_aTags[size_t(p)] = words[w + 1].substr(0, kNameKept);
                if (words[w + 1] == "end")
                    row[self] = -1;
            } else if (const int to = FindSong(words[w]); to >= 0) {
                row[to] = static_cast<signed char>(FindPart(g.m_songs[size_t(to)], words[w + 1]));
            }
        }
    }
}

// ---- part files ----------------------------------------------------------------------

bool IsSong(int song)
{
    return song >= 0 && song < g.m_nSongCount;
}

// The file of a part by its name; null past the song list.
int OpenPartFile(int song, const std::string& part)
{
    if (song < 0 || song > g.m_nSongCount || part.empty())
        return 0;
    const CMusicSong& s = g.m_songs[size_t(song)];
    std::string path;
    if (strncasecmp(part.c_str(), "spc", 3) == 0)
        path = g.m_strFolder + part + "." + g.m_strExt;
    else
        path = g.m_strFolder + s.m_strName + "/" + s.m_strName + part + "." + g.m_strExt;
    const int handle = audioOpen(path.c_str(), kAudioOpenBinary);
    return handle > 0 ? handle : 0;
}

int OpenPart(int song, int part)
{
    if (song < 0 || song > g.m_nSongCount)
        return 0;
    const CMusicSong& s = g.m_songs[size_t(song)];
    if (part < 0 || part >= s.Parts())
        return 0;
    return OpenPartFile(song, s.m_aParts[size_t(part)]);
}

void CloseCurrent()
{
    if (g.m_hFile)
        audioClose(g.m_hFile);
    g.m_hFile = 0;
}

bool HasTable(int song)
{
    return song >= 0 && song <= g.m_nSongCount && !g.m_songs.empty() &&
           !g.m_songs[size_t(song)].m_aTransitions.empty();
}

// ---- the stream ----------------------------------------------------------------------

// Part p of the current song has ended: picks the song and part that follow.  False
// when the music falls silent.
bool ChooseNext(int& song, int& part, int& offset)
{
    offset = -1;
    if (g.m_nCurPart == kBridgePart) {
        song   = g.m_request.m_nSong;
        part   = std::max(g.m_request.m_nPart, 0);  // a bare request enters at the start
        offset = g.m_request.m_nOffset;
        return true;
    }
    const CMusicSong& cur = g.m_songs[size_t(g.m_nCurSong)];
    const size_t row = size_t(g.m_nCurPart) * size_t(g.m_nSongCount);
    const int wanted = g.m_request.m_nSong;
    const int next = wanted == g.m_nSongCount ? -1 : cur.m_aTransitions[row + size_t(wanted)];
    if (next != -1) {
        song = wanted;
        part = next;
        return true;
    }
    const std::string& tag = cur.m_aTags[size_t(g.m_nCurPart)];
    if (tag.empty()) {
        song = g.m_nCurSong;
        part = cur.m_aTransitions[row + size_t(g.m_nCurSong)];
        return true;
    }
    if (tag == "none") {
        song = wanted;
        part = 0;
        return true;
    }
    if (tag == "end")
        return false;
    g.m_hFile    = OpenPartFile(g.m_nCurSong, tag);
    g.m_nCurPart = kBridgePart;
    g.m_nCurSong = wanted;
    song = -1;
    return true;
}

int ReadFromCurrent(uint8_t* out, int bytes)
{
    return g.m_hFile ? std::max(audioRead(g.m_hFile, out, bytes), 0) : 0;
}

// ---- the voice -----------------------------------------------------------------------

int StreamOpen(const char*, int)
{
    return kStreamHandle;
}
int StreamClose(int)
{
    return 0;
}
int StreamWrite(int, const void*, int)
{
    return 0;
}
int StreamSeek(int, int offset, int origin)
{
    return audioSeek(g.m_hFile, offset, origin);
}
int StreamTell(int)
{
    return audioTell(g.m_hFile);
}
int StreamLength(int)
{
    return 2147483647;
}

bool StreamFormat(int* rate, int* channels)
{
    if (!g.m_hFile)
        return false;
    *rate     = audioGetRate(g.m_hFile);
    *channels = audioGetChannels(g.m_hFile);
    return *rate > 0;
}

void NoteFillStart()
{
    g.m_nFillSong   = g.m_nCurSong;
    g.m_nFillPart   = g.m_nCurPart;
    g.m_nFillOffset = g.m_hFile ? audioTell(g.m_hFile) : 0;
}

void FillBegin()
{
    g.m_nFillStart = 0;
    NoteFillStart();
}

// Each buffer of a first fill lies after the one before it in the stream; a buffer that
// crossed into a new file gives that file a segment of its own.
void FillRecord(CStreamPositionMap* map, int bytes)
{
    const int before = bytes - g.m_nNewFileBytes;
    map->AddSegment(g.m_nFillSong, g.m_nFillPart, g.m_nFillStart, before, g.m_nFillOffset);
    if (g.m_nNewFileBytes > 0)
        map->AddSegment(g.m_nCurSong, g.m_nCurPart, g.m_nFillStart + before, g.m_nNewFileBytes, 0);
    g.m_nFillStart += bytes;
    NoteFillStart();
}

void ForgetVoice()
{
    g.m_pVoice   = nullptr;
    g.m_nCurSong = -1;
    CloseCurrent();
}

void VoiceEvent(void*, int event)
{
    const CRequest pending = g.m_pending;
    g.m_pending.m_nSong = kNoSong;
    if (event == kStreamEventFadeEnded) {
        if (pending.m_nSong >= 0) {
            forceSong(pending.m_nSong, pending.m_nPart, pending.m_nOffset);
            if (g.m_pVoice)
                streamSetVolume(g.m_pVoice, g.m_nVolume);
        } else if (pending.m_nSong == -1) {
            musicStop();
        }
    } else if (event == kStreamEventEnded) {
        ForgetVoice();  // the library releases it
    }
}

int MakeVoice()
{
    if (!g.m_bEnabled)
        return kMusicNotEnabled;
    if (!g.m_bHaveList)
        return kMusicNoSonglist;
    if (!g.m_bAllowed)
        return kMusicFailed;
    if (g.m_pVoice)
        streamRelease(g.m_pVoice);
    g.m_pVoice = streamCreate(kStreamStreamed | kStreamReleaseWhenDone, 0);
    if (!g.m_pVoice)
        return kMusicFailed;
    streamSetBuffering(g.m_pVoice, kMusicBuffers, kMusicBlock);
    streamSetHooks(g.m_pVoice, StreamOpen, StreamClose, musicReadStream, StreamWrite, StreamSeek,
                   StreamTell, StreamLength);
    streamSetCallback(g.m_pVoice, VoiceEvent, nullptr);
    soundSetMusicLink(CSoundMusicLink{StreamFormat, FillBegin, FillRecord});
    return kMusicOk;
}

int MusicStart(int song, int part, int offset)
{
    g.m_nNewFileBytes = 0;
    if (const int error = MakeVoice()) {
        g.m_pVoice = nullptr;
        return error;
    }
    g.m_request  = {song, -1, -1};
    g.m_nCurSong = song;
    g.m_nCurPart = part;
    if (streamOpen(g.m_pVoice, "empty") == kSoundOk) {
        streamSetVolume(g.m_pVoice, g.m_nVolume);
        streamPlayFrom(g.m_pVoice, offset);
    } else {
        streamRelease(g.m_pVoice);
        g.m_pVoice = nullptr;
    }
    return kMusicOk;
}

} // namespace

// ---- the player ----------------------------------------------------------------------

int musicInit(AudioKindHook kindHook)
{
    audioInit(kindHook);
    g.m_bEnabled = true;
    g.m_bAllowed = true;
    g.m_nCurSong = -1;
    g.m_pVoice   = nullptr;
    return kMusicOk;
}

void musicShutdown()
{
    if (!g.m_bEnabled)
        return;
    if (g.m_pVoice)
        streamRelease(g.m_pVoice);
    g.m_pVoice = nullptr;
    CloseCurrent();
    g.m_songs.clear();
    g.m_nSongCount = 0;
    g.m_bHaveList  = false;
    g.m_nCurSong   = -1;
    g.m_pending.m_nSong = kNoSong;
    audioShutdown();
    g.m_bEnabled = false;
}

bool musicIsEnabled()
{
    return g.m_bEnabled;
}

void musicSetPath(const char* folder, const char* extension)
{
    g.m_strFolder = std::string(folder ? folder : "").substr(0, kFolderKept);
    if (!g.m_strFolder.empty() && g.m_strFolder.back() != '/' && g.m_strFolder.back() != '\\')
        g.m_strFolder += '/';
    g.m_strExt = extension ? std::string(extension).substr(0, 3) : "acm";
}

void musicLoadSonglist(const char* const* names, int count)
{
    if (!g.m_bEnabled)
        return;
    count = std::max(count, 0);
    g.m_songs.assign(size_t(count) + 1, CMusicSong());
    g.m_nCurSong = -1;
    g.m_nCurPart = 0;
    g.m_request  = {0, -1, -1};
    std::vector<bool> opened(size_t(count), false);
    for (int i = 0; i < count; ++i) {
        CMusicSong& song = g.m_songs[size_t(i)];
        song.m_strPath   = g.m_strFolder + Lower(names[i] ? names[i] : "");
        opened[size_t(i)] = ReadParts(song);
    }
    g.m_nSongCount = count;  // the second pass finds songs by their short names
    for (int i = 0; i < count; ++i)
        if (opened[size_t(i)])
            ReadTransitions(g.m_songs[size_t(i)], i);
    g.m_bHaveList = true;
}

int musicReadStream(int, void* buffer, int bytes)
{
    g.m_nNewFileBytes = 0;
    if (g.m_nCurPart == kSilencePart || bytes <= 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (!g.m_hFile) {
        if (!HasTable(g.m_nCurSong))
            return 0;
        g.m_hFile = OpenPart(g.m_nCurSong, g.m_nCurPart);
        if (!g.m_hFile) {
            std::memset(out, 0, size_t(bytes));
            return bytes;
        }
    }
    const int got = ReadFromCurrent(out, bytes);
    if (got == bytes)
        return bytes;
    CloseCurrent();
    if (!HasTable(g.m_nCurSong))
        return got;

    int song = -1, part = -1, offset = -1;
    if (!ChooseNext(song, part, offset)) {
        g.m_nCurSong = g.m_nSongCount;
        g.m_nCurPart = kSilencePart;
        std::memset(out + got, 0, size_t(bytes - got));
        return got;
    }
    if (song >= 0) {  // not a bridge: the chosen part becomes current
        g.m_nCurSong = song;
        g.m_nCurPart = part;
        g.m_hFile    = OpenPart(song, part);
        if (g.m_hFile && offset > 0)
            audioSeek(g.m_hFile, offset / kMusicBlock * kMusicBlock, 0);
    }
    g.m_nNewFileBytes = ReadFromCurrent(out + got, bytes - got);
    return got + g.m_nNewFileBytes;
}

int forceSong(int song, int part, int offset)
{
    g.m_nNewFileBytes   = 0;
    g.m_pending.m_nSong = kNoSong;
    soundLog("forceSong(%d, %d, %d)\n", song, part, offset);
    if (!g.m_bEnabled)
        return kMusicNotEnabled;
    if (!IsSong(song))
        return kMusicFailed;
    if (!g.m_pVoice)
        return MusicStart(song, part, offset);
    g.m_nCurPart = part;
    g.m_nCurSong = song;
    g.m_request  = {song, -1, -1};
    CloseCurrent();
    g.m_hFile = OpenPart(song, part);
    if (!g.m_hFile)
        return kMusicFailed;
    return MusicStart(song, part, offset);
}

int musicQueueSong(int song, int part, int offset)
{
    if (!g.m_bEnabled)
        return kMusicNotEnabled;
    if (song < 0)
        g.m_request = {0, -1, -1};
    else if (song > g.m_nSongCount)
        g.m_request = {g.m_nSongCount, -1, -1};
    else
        g.m_request = {song, part, offset};
    if (!g.m_pVoice)
        MusicStart(g.m_request.m_nSong, 0, 0);
    return kMusicOk;
}

void musicFadeToSong(int song, int part, int offset, int milliseconds)
{
    if (!g.m_pVoice) {
        forceSong(song, part, offset);
        return;
    }
    g.m_pending = {song, part, offset};
    streamFadeToPause(g.m_pVoice, milliseconds, 0);
}

int musicFadeOut()
{
    if (!g.m_bEnabled)
        return kMusicNotEnabled;
    musicQueueSong(g.m_nSongCount, 0, 0);
    return kMusicOk;
}

int musicStop()
{
    if (!g.m_bEnabled)
        return kMusicNotEnabled;
    if (!g.m_pVoice)
        return kMusicNoVoice;
    CloseCurrent();
    g.m_pending.m_nSong = kNoSong;
    streamPause(g.m_pVoice);
    streamRelease(g.m_pVoice);
    g.m_pVoice   = nullptr;
    g.m_nCurSong = -1;
    g.m_nCurPart = 0;
    g.m_request  = {0, -1, -1};
    return kMusicOk;
}

void musicSetVolume(int nVolume)
{
    g.m_nVolume = nVolume & 0xffff;
    if (g.m_pVoice)
        streamSetVolume(g.m_pVoice, g.m_nVolume);
}

int musicGetVolume()
{
    return g.m_nVolume;
}

void musicEnable(bool on)
{
    g.m_bAllowed = on;
    if (!on)
        musicStop();
}

bool musicPartExists(int song, int part)
{
    if (!IsSong(song) || g.m_songs[size_t(song)].Parts() == 0)
        return false;
    const int handle = OpenPart(song, part);
    if (handle)
        audioClose(handle);
    return handle != 0;
}

int musicGetPlaylistPosition()
{
    if (!g.m_pVoice)
        return -1;
    return streamGetPositionMap(g.m_pVoice)->GetPart(streamGetOffset(g.m_pVoice));
}

int musicGetPlaylistOffset()
{
    if (!g.m_pVoice)
        return 0;
    return streamGetPositionMap(g.m_pVoice)->GetOffset(streamGetOffset(g.m_pVoice));
}

// ---- inspection ----------------------------------------------------------------------

int musicGetSongCount()
{
    return g.m_nSongCount;
}

int musicGetCurrentSong()
{
    return g.m_nCurSong;
}

int musicGetCurrentPart()
{
    return g.m_nCurPart;
}

const char* musicGetPartName(int song, int part)
{
    if (!IsSong(song) || part < 0 || part >= g.m_songs[size_t(song)].Parts())
        return nullptr;
    return g.m_songs[size_t(song)].m_aParts[size_t(part)].c_str();
}

const char* musicGetPartTag(int song, int part)
{
    if (!musicGetPartName(song, part))
        return nullptr;
    return g.m_songs[size_t(song)].m_aTags[size_t(part)].c_str();
}

int musicGetTransition(int song, int part, int to)
{
    if (!musicGetPartName(song, part) || !IsSong(to) || !HasTable(song))
        return -1;
    return g.m_songs[size_t(song)].m_aTransitions[size_t(part) * size_t(g.m_nSongCount) + size_t(to)];
}
