// A stand-in SQL Server for the FreeTDS tests: it listens on a loopback port, answers the
// login and every batch with an empty DONE, and drops the link at a batch that asks it to.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace davuz::test {

/// The text that makes the server close the connection when a batch holds it.
inline constexpr const char* kDropLinkMarker = "drop_link";

// Serves one connection at a time on a thread of its own, which starts in the constructor and is
// joined in the destructor. The test's thread and the server's thread share only the listener and
// the atomic members.
class FakeTdsServer {
 public:
  FakeTdsServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so tests can run side by side. The chosen port is
    // read back below with getsockname.
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 8);
    socklen_t length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because Serve uses the listener as soon as it runs.
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeTdsServer() {
    stopping_ = true;
    // The order matters: the flag is set first, then both sockets are shut down to wake a thread
    // waiting in read or accept, and only then is the thread joined. Without the wake-up, join
    // could wait forever.
    const int client = client_.load();
    if (client >= 0) ::shutdown(client, SHUT_RDWR);  // a connection still idle in a pool
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  FakeTdsServer(const FakeTdsServer&) = delete;
  FakeTdsServer& operator=(const FakeTdsServer&) = delete;

  int port() const { return port_; }
  /// Connections accepted so far.
  int accepted() const { return accepted_; }

 private:
  void Serve() {
    while (!stopping_) {
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      ++accepted_;
      // Published so that the destructor can shut this connection down while Talk waits for data;
      // -1 means that no connection is being served.
      client_ = client;
      Talk(client);
      client_ = -1;
      ::close(client);
    }
  }

  // A read may return fewer bytes than asked for, so it repeats until size is reached. An end of
  // stream or an error gives false; a size of 0 gives true without reading.
  static bool ReadExactly(int fd, uint8_t* out, size_t size) {
    for (size_t done = 0; done < size;) {
      const ssize_t got = ::read(fd, out + done, size - done);
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

  static void Send(int fd, uint8_t type, const std::vector<uint8_t>& payload) {
    // The length field counts the 8 header bytes too and goes out high byte first: a DONE of 13
    // bytes gives 21, sent as 0x00 0x15. The 0x01 after the type marks the last packet of a
    // message.
    const size_t length = payload.size() + 8;
    std::vector<uint8_t> packet;
    packet.reserve(length);
    for (uint8_t b : {type, uint8_t{0x01}, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF),
                      uint8_t{0}, uint8_t{0}, uint8_t{1}, uint8_t{0}}) {
      packet.push_back(b);
    }
    for (uint8_t b : payload) packet.push_back(b);
    (void)!::write(fd, packet.data(), packet.size());
  }

  static std::vector<uint8_t> Done() {
    // DONE: status, command, and the row count of TDS 7.2 and later.
    return {0xFD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  }

  static std::vector<uint8_t> LoginAck() {
    const std::u16string name = u"fake";
    // For "fake" this is 6 + 8 + 4 = 18: interface, version and name length, then the name at two
    // bytes a character, then the program version. Unlike the packet header, the token's length is
    // sent low byte first.
    const size_t body_size = 6 + name.size() * 2 + 4;
    std::vector<uint8_t> token;
    token.reserve(3 + body_size + 13);
    token.push_back(0xAD);
    token.push_back(static_cast<uint8_t>(body_size & 0xFF));
    token.push_back(static_cast<uint8_t>(body_size >> 8));
    for (uint8_t b : {uint8_t{0x01}, uint8_t{0x74}, uint8_t{0x00}, uint8_t{0x00}, uint8_t{0x04}}) token.push_back(b);
    // The name's length is counted in characters, so 4 is sent although 8 bytes follow.
    token.push_back(static_cast<uint8_t>(name.size()));
    for (char16_t c : name) {
      token.push_back(static_cast<uint8_t>(c & 0xFF));
      token.push_back(static_cast<uint8_t>(c >> 8));
    }
    for (uint8_t b : {uint8_t{16}, uint8_t{0}, uint8_t{0}, uint8_t{0}}) token.push_back(b);
    for (uint8_t b : Done()) token.push_back(b);
    return token;
  }

  static bool Holds(const std::vector<uint8_t>& payload, const std::string& marker) {
    // Batch text arrives as UTF-16 with the low byte first, so each ASCII character of the marker
    // is followed by a zero byte before the search.
    std::vector<uint8_t> wide;
    for (char c : marker) {
      wide.push_back(static_cast<uint8_t>(c));
      wide.push_back(0);
    }
    return std::search(payload.begin(), payload.end(), wide.begin(), wide.end()) != payload.end();
  }

  void Talk(int fd) {
    for (;;) {
      uint8_t header[8];
      if (!ReadExactly(fd, header, sizeof(header))) return;
      const size_t length = (static_cast<size_t>(header[2]) << 8) | header[3];
      // The length includes the header; a smaller value would wrap round in the subtraction below
      // and ask for a huge buffer.
      if (length < 8) return;
      std::vector<uint8_t> payload(length - 8);
      if (!ReadExactly(fd, payload.data(), payload.size())) return;
      switch (header[0]) {
        case 0x12:  // pre-login: version, no encryption
          // Two option entries of five bytes and the end mark 0xFF fill bytes 0 to 10. The version
          // data therefore starts at offset 11 with 6 bytes, and the encryption byte stands at 17.
          Send(fd, 0x04, {0x00, 0x00, 11, 0x00, 6, 0x01, 0x00, 17, 0x00, 1, 0xFF, 16, 0, 0x07, 0xD0, 0, 0, 0x02});
          break;
        case 0x10:  // login
          Send(fd, 0x04, LoginAck());
          break;
        case 0x01:  // a batch
          // Returns without an answer. Serve then closes the socket and waits for the next
          // connection, so a client can reconnect and accepted() goes up by one.
          if (Holds(payload, kDropLinkMarker)) return;
          Send(fd, 0x04, Done());
          break;
        case 0x06:  // attention
          // A DONE with status 0x20, which acknowledges the attention. A client that cancelled a
          // batch waits for this mark and would not accept a plain DONE in its place.
          Send(fd, 0x04, {0xFD, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
          break;
        default:
          Send(fd, 0x04, Done());
          break;
      }
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> client_{-1};
  std::thread thread_;
};

}  // namespace davuz::test
