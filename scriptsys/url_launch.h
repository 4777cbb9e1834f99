#pragma once
// Opening a URL (System.BrowseURL) without the platform: the URL is checked by
// splitting a normalised copy, and when the shell cannot open it the program
// registered for its scheme is started with the URL as one quoted argument.
#include <cstdint>
#include <string>

enum CUrlScheme : int32_t {
    kUrlSchemeOther, kUrlSchemeFtp, kUrlSchemeGopher, kUrlSchemeHttp, kUrlSchemeHttps, kUrlSchemeFile,
    kUrlSchemeNews, kUrlSchemeMailto,
};

struct CUrlParts {
    std::string scheme;  // as written, without the ":"
    CUrlScheme kind = kUrlSchemeOther;
    std::string user, password, host;
    uint32_t port = 0;  // the scheme's default when the URL gives none
    std::string path;   // from the first "/", "?" or "#" after the host
};

// The copy of a URL that is split: "mailto:" URLs as they are, others with
// "http://" in front when they hold no "://"; blanks, quotes, control and
// non-ASCII bytes percent-encoded.
std::string NormaliseUrl(const std::string& url);
// Splits a normalised URL; false when it has no valid scheme, an empty host
// (except for file URLs), or a port that is not a number up to 65535.
bool SplitUrl(const std::string& normalised, CUrlParts* parts);

// The classes-root key that names the scheme's document class: ".htm" for
// FTP, "news" and "mailto" for their schemes, the scheme name for the others.
std::string AssociationKey(const CUrlParts& parts);
// The command line that opens the URL with a registered open command: the
// command cut at its first "%1" (at the quote before it when quoted), then a
// blank and the URL in double quotes, a quote inside it written as "%22", so
// that the URL always arrives as one argument.
std::string FallbackCommandLine(const std::string& command, const std::string& url);

// What opening a URL needs of the system; the tests replace them.
struct CUrlLauncher {
    // The shell's "open" of the URL: above 32 when it succeeded.
    uintptr_t (*shellOpen)(const char* url);
    // Starts a command line; false when it could not be started.
    bool (*startCommand)(const char* commandLine);
};
// The whole of BrowseURL: nothing when the URL cannot be split; the shell's
// open; on its failure the registered program (classes root, through
// scriptsys/os_registry.h), when one is found.
void BrowseUrl(const std::string& url, const CUrlLauncher& launcher);
