// A stand-in SQL Server for the FreeTDS tests: it listens on a loopback port, answers the
// login and every batch with an empty DONE, or with typed rows, an error or a dropped link when
// the batch asks for them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace davuz::test {

/// The text that makes the server close the connection when a batch holds it.
inline constexpr const char* kDropLinkMarker = "drop_link";
/// A batch holding this gets two result sets and then an update count of 3 (see RowsReply).
inline constexpr const char* kRowsMarker = "probe_rows";
/// A batch holding this gets RAISERROR's error 50000, severity 16, "余额不足".
inline constexpr const char* kErrorMarker = "probe_error";

// Plays the server side of TDS on one background thread, serving one connection at a time. The
// constructor finds a port and starts Serve, which hands each accepted socket to Talk until the
// link ends; a further client waits in the listen backlog meanwhile. Talk picks a reply by packet
// type and, for batches, by marker, the Put helpers build its tokens, and Send frames them. Only
// atomics are shared with the test's thread once it runs, and the destructor must wake that thread
// before joining it.
class FakeTdsServer {
 public:
  FakeTdsServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 8);
    socklen_t length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeTdsServer() {
    // Set before the shutdowns: they wake a blocked read or accept, and Serve must then find the
    // flag and leave, or the join would wait forever.
    stopping_ = true;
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
      // A shut down listener makes accept fail, which is how the thread normally ends.
      if (client < 0) return;
      ++accepted_;
      client_ = client;
      Talk(client);
      // Withdrawn before the close, so that the destructor does not pick up a descriptor number
      // already given back.
      client_ = -1;
      ::close(client);
    }
  }

  // A stream may deliver a packet in pieces, hence the loop. False means end of stream or an
  // error; size 0 succeeds without reading.
  static bool ReadExactly(int fd, uint8_t* out, size_t size) {
    for (size_t done = 0; done < size;) {
      const ssize_t got = ::read(fd, out + done, size - done);
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

  static void Send(int fd, uint8_t type, const std::vector<uint8_t>& payload) {
    // The header's length includes its own 8 bytes, high byte first: the 13 bytes of Done go out
    // as 21, 0x00 0x15. It has 16 bits, so a payload may hold at most 65527 bytes.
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
    const std::u16string name = u"Microsoft SQL Server";  // SQL Server 16 (2022)
    // 6 is the interface byte, four version bytes and the name's length byte; the last 4 are the
    // program version. With 20 characters this gives 6 + 40 + 4 = 50.
    const size_t body_size = 6 + name.size() * 2 + 4;
    std::vector<uint8_t> token;
    token.reserve(3 + body_size + 13);
    token.push_back(0xAD);
    token.push_back(static_cast<uint8_t>(body_size & 0xFF));
    token.push_back(static_cast<uint8_t>(body_size >> 8));
    for (uint8_t b : {uint8_t{0x01}, uint8_t{0x74}, uint8_t{0x00}, uint8_t{0x00}, uint8_t{0x04}}) token.push_back(b);
    // Counted in characters, 20 here, while the body size above counts the name's 40 bytes.
    token.push_back(static_cast<uint8_t>(name.size()));
    for (char16_t c : name) {
      token.push_back(static_cast<uint8_t>(c & 0xFF));
      token.push_back(static_cast<uint8_t>(c >> 8));
    }
    for (uint8_t b : {uint8_t{16}, uint8_t{0}, uint8_t{0}, uint8_t{0}}) token.push_back(b);
    for (uint8_t b : Done()) token.push_back(b);
    return token;
  }

  // Low byte first, unlike the packet header: 0x1234 is written as 34 12.
  static void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  static void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
  }
  static void PutName(std::vector<uint8_t>& out, const std::u16string& name) {  // B_VARCHAR
    out.push_back(static_cast<uint8_t>(name.size()));
    for (char16_t c : name) Put16(out, c);
  }
  // Writes 13 bytes, 1 + 2 + 2 + 4 + 4. The high half of the count is fixed at zero, so counts
  // must stay below 2^32.
  static void PutDone(std::vector<uint8_t>& out, uint16_t status, uint64_t count) {
    out.push_back(0xFD);
    Put16(out, status);
    Put16(out, 0xC1);
    Put32(out, static_cast<uint32_t>(count));
    Put32(out, 0);
  }

  // The columns FID int, FAmount money, FName nvarchar(40), FDate datetime.
  static void PutColumns(std::vector<uint8_t>& out) {
    out.push_back(0x81);
    // Must equal the number of column calls below, and PutRow must write its values in the same
    // order.
    Put16(out, 4);
    auto column = [&](const std::u16string& name, std::initializer_list<uint8_t> type_info) {
      Put32(out, 0);       // user type
      Put16(out, 0x0001);  // nullable
      for (uint8_t b : type_info) out.push_back(b);
      PutName(out, name);
    };
    // The nullable form of each type is used, since its values carry a length and can therefore be
    // NULL.
    column(u"FID", {0x26, 4});
    column(u"FAmount", {0x6E, 8});
    // The length 80 is in bytes, 40 UTF-16 characters, and is followed by five collation bytes.
    column(u"FName", {0xE7, 80, 0, 0x09, 0x04, 0xD0, 0x00, 0x34});
    column(u"FDate", {0x6F, 8});
  }

  // One row; `days` counts from 1900-01-01, `ticks` are 1/300 s of the day.
  static void PutRow(std::vector<uint8_t>& out, bool null, int32_t id, int64_t money_raw, const std::u16string& name,
                     int32_t days, uint32_t ticks) {
    out.push_back(0xD1);
    if (null) {
      // Length 0 means NULL for int, money and datetime, but an empty string for nvarchar, whose
      // NULL is 0xFFFF.
      for (uint8_t b : {uint8_t{0}, uint8_t{0}, uint8_t{0xFF}, uint8_t{0xFF}, uint8_t{0}}) out.push_back(b);
      return;
    }
    out.push_back(4);
    Put32(out, static_cast<uint32_t>(id));
    out.push_back(8);
    Put32(out, static_cast<uint32_t>(static_cast<uint64_t>(money_raw) >> 32));  // money: high half first
    Put32(out, static_cast<uint32_t>(static_cast<uint64_t>(money_raw) & 0xFFFFFFFFu));
    // A length in bytes: the 10 characters of the first row's name give 20.
    Put16(out, static_cast<uint32_t>(name.size() * 2));
    for (char16_t c : name) Put16(out, c);
    out.push_back(8);
    Put32(out, static_cast<uint32_t>(days));
    Put32(out, ticks);
  }

 public:
  /// What the rows batch answers, for the tests to compare with.
  static constexpr int64_t kLargestMoneyRaw = INT64_MAX;        ///< 922,337,203,685,477.5807
  static constexpr int32_t kDays = 45294;                        ///< 2024-01-05
  static constexpr uint32_t kTicks = (10 * 3600 + 30 * 60 + 15) * 300 + 150;  ///< 10:30:15.500

 private:
  static std::vector<uint8_t> RowsReply() {
    std::vector<uint8_t> out;
    PutColumns(out);
    PutRow(out, false, 7, kLargestMoneyRaw, u"客户甲 Müller", kDays, kTicks);
    PutRow(out, true, 0, 0, u"", 0, 0);
    // Status 0x10 marks the count as valid and 0x01 announces more. The last DONE must lack 0x01,
    // or the client would keep waiting.
    PutDone(out, 0x0011, 2);  // more results, count valid
    PutColumns(out);
    PutRow(out, false, 8, -1, u"", kDays, 0);
    PutDone(out, 0x0011, 1);
    PutDone(out, 0x0010, 3);  // an UPDATE's count
    return out;
  }

  static std::vector<uint8_t> ErrorReply() {
    std::vector<uint8_t> body;
    Put32(body, 50000);
    body.push_back(1);   // state
    body.push_back(16);  // severity
    const std::u16string message = u"余额不足";
    Put16(body, static_cast<uint32_t>(message.size()));
    for (char16_t c : message) Put16(body, c);
    PutName(body, u"fake");
    PutName(body, u"");
    Put32(body, 1);
    std::vector<uint8_t> out = {0xAA};
    // The length precedes the body, so the body is built first: 4 + 1 + 1 + 2 + 8 + 9 + 1 + 4 = 30
    // bytes.
    Put16(out, static_cast<uint32_t>(body.size()));
    for (uint8_t b : body) out.push_back(b);
    PutDone(out, 0x0002, 0);
    return out;
  }

  // Batches arrive as UTF-16, so the marker is widened with zero bytes before the search; this
  // works for ASCII markers only.
  static bool Holds(const std::vector<uint8_t>& payload, const std::string& marker) {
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
      // A length below 8 would wrap around in the unsigned subtraction that follows.
      if (length < 8) return;
      std::vector<uint8_t> payload(length - 8);
      if (!ReadExactly(fd, payload.data(), payload.size())) return;
      switch (header[0]) {
        case 0x12:  // pre-login: version, no encryption
          // Two option entries of five bytes and the 0xFF end mark take 11 bytes, so the version
          // starts at offset 11 with 6 bytes and the encryption byte at 17.
          Send(fd, 0x04, {0x00, 0x00, 11, 0x00, 6, 0x01, 0x00, 17, 0x00, 1, 0xFF, 16, 0, 0x07, 0xD0, 0, 0, 0x02});
          break;
        case 0x10:  // login
          Send(fd, 0x04, LoginAck());
          break;
        case 0x01:  // a batch
          // Returning unanswered lets Serve close the socket, so the client loses the link in the
          // middle of its call.
          if (Holds(payload, kDropLinkMarker)) return;
          if (Holds(payload, kRowsMarker)) {
            Send(fd, 0x04, RowsReply());
          } else if (Holds(payload, kErrorMarker)) {
            Send(fd, 0x04, ErrorReply());
          } else {
            Send(fd, 0x04, Done());
          }
          break;
        case 0x06:  // attention
          // Status 0x20 acknowledges the cancel; a client that sent an attention waits for it.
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
