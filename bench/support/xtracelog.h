#ifndef XTRACELOG_H
#define XTRACELOG_H

#include <istream>
#include <string>

// What clients sent the X server, as xtrace logs it: one line a request,
// "CCC:<:SSSS: LEN: ...", the connection, "<" for client to server, the
// request's sequence number in hex and its length in bytes. A connection's
// opening ("CCC:<: am lsb-first ...") carries no sequence number and is
// not a request; the server's replies and events ("CCC:>:...") are not
// counted either.
struct XTraceLog
{
    long Requests = 0;
    long Bytes = 0;

    static XTraceLog Count(std::istream &log);
    // Throws std::runtime_error where the file cannot be read.
    static XTraceLog CountFile(const std::string &path);
};

#endif
