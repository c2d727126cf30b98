#ifndef XREQUESTCOUNTER_H
#define XREQUESTCOUNTER_H

#include "xrequeststream.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>

// A display of its own in front of the X server that $DISPLAY names: every
// connection to it is passed on to that server as it is, the file
// descriptors that go with the bytes included (the server's shared memory
// for images comes to a client that way), and what the clients send is
// counted as it goes by (XRequestStream). Only for a server on this
// machine, reached through its local socket.
class XRequestCounter
{
public:
    // Throws std::runtime_error where no display can be listened on or the
    // server is not local.
    XRequestCounter();
    ~XRequestCounter();

    XRequestCounter(const XRequestCounter &) = delete;
    XRequestCounter &operator=(const XRequestCounter &) = delete;

    // The display to give clients, ":N".
    std::string Display() const { return ":" + std::to_string(m_number); }

    struct Sent
    {
        long Requests = 0;
        long Bytes = 0;
    };

    // What all clients have sent so far, their connections' openings left
    // out.
    Sent SentSoFar() const;

private:
    struct Link
    {
        int Client = -1;
        int Server = -1;
        XRequestStream Sent;
    };

    void Serve();
    void Accept();
    // Passes what one side has sent on to the other; false once it is gone.
    bool Pass(int from, int to, XRequestStream *counted);
    void Close(Link &link);

    int m_number = 0;
    int m_listening = -1;
    int m_wake[2] = {-1, -1};
    int m_server = 0; // the server's display number
    mutable std::mutex m_mutex;
    std::map<int, Link> m_links; // by the client's socket
    Sent m_closed; // by the clients gone
    std::thread m_thread;
};

#endif
