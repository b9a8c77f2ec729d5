#pragma once

// The chat service's verbose log ("home:/jingle.log"): stanzas both ways
// with time stamps. Secrets (join passwords, the room secret, SASL
// credentials, the relay password) are written as "***".

#include <string>

class XmppLog {
public:
    // Takes the parameter text ("verbose tstamp file none debug") and the
    // file; a text without "file" or without "verbose" logs nowhere.
    static void Configure(const std::string& strParameters, const std::string& strFile);
    // One line: the direction ("in", "out" or a word of the caller's) and
    // the text, redacted.
    static void Write(const char* pszDirection, const std::string& strText);
    // The text with every secret replaced by "***".
    static std::string Redact(const std::string& strText);
    // A secret that is not in a stanza's known places (the relay password).
    static void AddSecret(const std::string& strSecret);
};
