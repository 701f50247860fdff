#include "HttpServer.hpp"

#include "JobPool.hpp"
#include "RequestTarget.hpp"
#include "text/NumberReader.hpp"

#include <cerrno>
#include <cstring>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace dovrel::mapd {

using Clock = std::chrono::steady_clock;

// A client's connection: its deadlines (guarded by the daemon's mutex) and the request it sends
// (touched by its event loop only).
struct HttpServer::Connection {
    int fd = -1;
    Clock::time_point headersBy;
    Clock::time_point requestBy;
    std::string target;   // as sent
    bool started = false; // its header read and checked
    bool answered = false;
    HttpRequest request;
    std::optional<HttpResponse> made; // by the answer threads, the connection suspended meanwhile
};

struct HttpServer::Daemon {
    MHD_Daemon* mhd = nullptr;
    std::mutex mutex;
    std::unordered_set<Connection*> connections;
};

namespace {

constexpr auto never = Clock::time_point::max();

MHD_Result collectHeader(void* headers, MHD_ValueKind, const char* key, const char* value) {
    static_cast<HttpFields*>(headers)->emplace_back(key, value != nullptr ? value : "");
    return MHD_YES;
}

std::size_t headerBytes(const HttpFields& headers) {
    std::size_t bytes = 0;
    for (const auto& [key, value] : headers) {
        bytes += key.size() + value.size() + 4; // ": " and the line break
    }
    return bytes;
}

} // namespace

// The daemon's callbacks, with the server as their closure.
struct HttpServerCallbacks {
    using Connection = HttpServer::Connection;

    static void notifyConnection(void* cls, MHD_Connection* mhd, void** context,
                                 MHD_ConnectionNotificationCode code) {
        auto& server = *static_cast<HttpServer*>(cls);
        auto& daemon = *server.daemon_;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* connection = new Connection;
            connection->fd =
                MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
            // Each answer leaves at once: a kept-alive client would otherwise wait for its
            // delayed acknowledgement (40 ms).
            const int on = 1;
            setsockopt(connection->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            const auto now = server.limits_.clock();
            connection->headersBy = now + server.limits_.headersTime;
            connection->requestBy = now + server.limits_.requestTime;
            const std::lock_guard lock(daemon.mutex);
            daemon.connections.insert(connection);
            *context = connection;
        } else if (*context != nullptr) {
            auto* connection = static_cast<Connection*>(*context);
            {
                const std::lock_guard lock(daemon.mutex);
                daemon.connections.erase(connection);
            }
            delete connection;
            *context = nullptr;
        }
    }

    // The request's target as sent, before the daemon decodes it (and cuts it at a NUL).
    static void* requestBegins(void*, const char* uri, MHD_Connection* mhd) {
        auto* connection = static_cast<Connection*>(
            MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_SOCKET_CONTEXT)->socket_context);
        connection->target = uri;
        connection->started = false;
        connection->answered = false;
        connection->request = {};
        connection->made.reset();
        return connection;
    }

    static void requestEnds(void* cls, MHD_Connection*, void** request,
                            MHD_RequestTerminationCode) {
        auto& server = *static_cast<HttpServer*>(cls);
        auto* connection = static_cast<Connection*>(*request);
        if (connection == nullptr) {
            return;
        }
        connection->request = {};
        connection->made.reset();
        const auto now = server.limits_.clock();
        {
            const std::lock_guard lock(server.daemon_->mutex);
            connection->headersBy = now + server.limits_.headersTime;
            connection->requestBy = now + server.limits_.requestTime;
        }
        if (server.limits_.requestEnded) {
            server.limits_.requestEnded();
        }
    }

    static MHD_Result access(void* cls, MHD_Connection* mhd, const char*, const char* method,
                             const char*, const char* upload, std::size_t* uploadSize,
                             void** request) {
        auto& server = *static_cast<HttpServer*>(cls);
        auto& connection = *static_cast<Connection*>(*request);
        if (!connection.started) {
            connection.started = true;
            {
                const std::lock_guard lock(server.daemon_->mutex);
                connection.headersBy = never;
            }
            connection.request.method = method;
            if (auto refusal = admit(server, mhd, connection)) {
                return queue(server, mhd, connection, std::move(*refusal), true);
            }
            // Answered on the next call: the daemon closes a connection whose answer came in
            // the first.
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            // Within the limit: admit() checked the body's length.
            if (!connection.answered) {
                connection.request.body.append(upload, *uploadSize);
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        if (connection.answered) {
            return MHD_YES;
        }
        if (connection.made) {
            return queue(server, mhd, connection, std::move(*connection.made), false);
        }
        return answer(server, mhd, connection);
    }

    // The server's own answer to a request it does not pass on, or nullopt.
    static std::optional<HttpResponse> admit(HttpServer& server, MHD_Connection* mhd,
                                             Connection& connection) {
        const HttpLimits& limits = server.limits_;
        HttpRequest& request = connection.request;
        MHD_get_connection_values(mhd, MHD_HEADER_KIND, collectHeader, &request.headers);
        if (request.headers.size() > limits.headerLines ||
            headerBytes(request.headers) > limits.headerBytes) {
            return refusal(server, 431, "The request's header is too large.");
        }
        // A chunked body's length is only known once it is read, and the daemon cannot answer
        // while it reads one: such a body is refused before any of it is.
        if (request.header(MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr) {
            return refusal(server, 413, "A body without its length is not accepted.");
        }
        if (const std::string* length = request.header(MHD_HTTP_HEADER_CONTENT_LENGTH)) {
            const auto bytes = readInt(*length);
            if (!bytes || *bytes < 0 || static_cast<std::size_t>(*bytes) > limits.bodyBytes) {
                return refusal(server, 413,
                               "The request's body is over " + std::to_string(limits.bodyBytes) +
                                   " bytes.");
            }
        }
        if (!readTarget(connection.target, request)) {
            return refusal(server, 400, "The request's path is not valid.");
        }
        return std::nullopt;
    }

    static HttpResponse refusal(HttpServer& server, int status, const std::string& reason) {
        server.log_(std::to_string(status) + " " + reason);
        return textResponse(status, reason);
    }

    // The answer is made on the answer threads, the connection suspended until it is there:
    // the daemon then calls access() again, which queues it. A suspended connection is neither
    // read nor closed by the daemon.
    static MHD_Result answer(HttpServer& server, MHD_Connection* mhd, Connection& connection) {
        MHD_suspend_connection(mhd);
        auto make = [&server, mhd, &connection] {
            try {
                connection.made = server.handler_(connection.request);
            } catch (const std::exception& error) {
                connection.made =
                    refusal(server, 500, std::string("The service failed: ") + error.what());
            }
            MHD_resume_connection(mhd);
        };
        if (!server.answers_->submit(make)) {
            make(); // stopping
        }
        return MHD_YES;
    }

    static MHD_Result queue(HttpServer& server, MHD_Connection* mhd, Connection& connection,
                            HttpResponse response, bool closing) {
        connection.answered = true;
        MHD_Response* out = nullptr;
        if (response.file) {
            const int fd = response.file->file.release();
            out = MHD_create_response_from_fd_at_offset64(response.file->length, fd,
                                                          response.file->offset);
            if (out == nullptr) {
                ::close(fd);
            }
        } else {
            out = MHD_create_response_from_buffer(response.body.size(), response.body.data(),
                                                  MHD_RESPMEM_MUST_COPY);
        }
        if (out == nullptr) {
            return MHD_NO;
        }
        for (const auto& [name, value] : response.headers) {
            MHD_add_response_header(out, name.c_str(), value.c_str());
        }
        if (closing) {
            MHD_add_response_header(out, MHD_HTTP_HEADER_CONNECTION, "close");
        }
        const MHD_Result queued =
            MHD_queue_response(mhd, static_cast<unsigned>(response.status), out);
        MHD_destroy_response(out);
        // From here the answer is sent at the client's pace, ended by the stall time.
        const std::lock_guard lock(server.daemon_->mutex);
        connection.requestBy = never;
        return queued;
    }
};

HttpServer::HttpServer(Handler handler, HttpLimits limits, LogLine log)
    : handler_(std::move(handler)), limits_(std::move(limits)), log_(std::move(log)) {}

HttpServer::~HttpServer() {
    stopDaemon();
}

void HttpServer::useTls(std::string certificate, std::string privateKey, std::string source) {
    certificate_ = std::move(certificate);
    privateKey_ = std::move(privateKey);
    tlsSource_ = std::move(source);
}

int HttpServer::bind(const std::string& address, int port) {
    const std::string name =
        (address.find(':') != std::string::npos ? "[" + address + "]" : address) + ":" +
        std::to_string(port);
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        error_ = "cannot listen on " + name + ": not an IP address";
        return -1;
    }
    const bool ipv6 = found->ai_family == AF_INET6;
    FileDescriptor listener(socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Reuse of the address lets a restart bind while old connections linger; SO_REUSEPORT, which
    // would let a second service share the port, is never set.
    const int on = 1;
    setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const bool bound = listener.get() >= 0 &&
                       ::bind(listener.get(), found->ai_addr, found->ai_addrlen) == 0 &&
                       ::listen(listener.get(), 64) == 0;
    const int bindError = errno;
    freeaddrinfo(found);
    if (!bound) {
        error_ = "cannot listen on " + name + ": " + std::strerror(bindError);
        return -1;
    }
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    getsockname(listener.get(), reinterpret_cast<sockaddr*>(&local), &length);
    const int boundPort = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(local).sin6_port
                                     : reinterpret_cast<sockaddr_in&>(local).sin_port);

    answers_ = std::make_unique<JobPool>(limits_.answerThreads);
    daemon_ = std::make_unique<Daemon>();
    const bool tls = !certificate_.empty();
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_LISTEN_SOCKET, listener.get(), nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, limits_.threads, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, limits_.connections, nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits_.connectionsPerAddress, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, limits_.stallTime.count(), nullptr},
        // MHD_OPTION_STRICT_FOR_CLIENT stays off: this version's answer to a request without a
        // Host sends its header twice.
        // The header must fit in a connection's memory beside its buffers: twice the limit lets
        // the server answer a header over the limit itself.
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(2 * limits_.headerBytes + 4096),
         nullptr},
        {MHD_OPTION_NOTIFY_CONNECTION,
         reinterpret_cast<intptr_t>(&HttpServerCallbacks::notifyConnection), this},
        {MHD_OPTION_URI_LOG_CALLBACK,
         reinterpret_cast<intptr_t>(&HttpServerCallbacks::requestBegins), this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&HttpServerCallbacks::requestEnds),
         this},
    };
    if (tls) {
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, certificate_.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, privateKey_.data()});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    if (tls) {
        flags |= MHD_USE_TLS;
    }
    if (ipv6) {
        flags |= MHD_USE_IPv6;
    }
    daemon_->mhd = MHD_start_daemon(flags, 0, nullptr, nullptr, &HttpServerCallbacks::access, this,
                                    MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    if (daemon_->mhd == nullptr) {
        stopDaemon();
        error_ =
            tls ? "cannot use the certificate and key of " + tlsSource_ : "cannot serve on " + name;
        return -1;
    }
    listener.release(); // the daemon's now, closed when it stops
    return boundPort;
}

void HttpServer::serve() {
    std::unique_lock lock(stopMutex_);
    while (!stopping_) {
        stopAsked_.wait_for(lock, std::chrono::milliseconds(100));
        if (daemon_ != nullptr) {
            sweep();
        }
    }
    lock.unlock();
    stopDaemon();
}

// The daemon's callbacks, called as it closes its connections, still find it.
void HttpServer::stopDaemon() {
    if (daemon_ != nullptr) {
        // The answers being made are finished and their connections resumed first; requests
        // that come meanwhile are answered on their loops.
        answers_->stop();
        MHD_stop_daemon(std::exchange(daemon_->mhd, nullptr));
        daemon_.reset();
        answers_.reset();
    }
}

void HttpServer::stop() {
    const std::lock_guard lock(stopMutex_);
    stopping_ = true;
    stopAsked_.notify_all();
}

// A connection past a deadline is shut down; its event loop then sees it end and closes it (the
// descriptor stays open until then, so it cannot be another connection's).
void HttpServer::sweep() {
    const auto now = limits_.clock();
    const std::lock_guard lock(daemon_->mutex);
    for (Connection* connection : daemon_->connections) {
        if (now >= connection->headersBy || now >= connection->requestBy) {
            ::shutdown(connection->fd, SHUT_RDWR);
            connection->headersBy = connection->requestBy = never;
        }
    }
}

} // namespace dovrel::mapd
