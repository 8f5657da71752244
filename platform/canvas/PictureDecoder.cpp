#include "platform/canvas/PictureDecoder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/Paths.h"
#include "platform/canvas/PictureProtocol.h"

extern char** environ;

namespace pf {
namespace {

namespace protocol = picture_protocol;
using Clock = std::chrono::steady_clock;
using Outcome = DecodeResult::Outcome;

// A decoder that decoded a picture of more pixels keeps the memory it took for it; it is ended instead, as is
// one that has served this many pictures, whatever a loader may have left behind of each.
constexpr uint64_t kReusedBelowPixels = uint64_t{4096} * 4096;
constexpr int kPicturesADecoder = 1000;
// Decoders kept waiting for the next picture: those of a tree's workers and one for another worker.
constexpr size_t kIdleDecoders = 4;
// How often a caller's stop is asked while the decoder works.
constexpr int kLookMs = 20;

class DecoderProcess {
public:
    DecoderProcess(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}
    ~DecoderProcess() {
        ::close(m_socket);
        // Ended at once, whatever it is doing, and collected so it leaves no zombie.
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;
    int Socket() const { return m_socket; }
    // Counts a picture served; false once the decoder has served its share.
    bool Served() { return ++m_served < kPicturesADecoder; }

private:
    pid_t m_pid;
    int m_socket;
    int m_served = 0;
};

std::unique_ptr<DecoderProcess> StartDecoder() {
    std::string program = HelperProgramPath(protocol::kDecoderName).utf8_string();
    if (program.empty())
        return nullptr;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    // What a loader prints about a damaged file is of no use to anyone.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The window toolkit ignores SIGPIPE and may block signals in its threads; the decoder must be ended by
    // the signal its processor-time limit sends.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXCPU);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int started = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (started != 0) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::make_unique<DecoderProcess>(pid, ends[0]);
}

// The decoders waiting for a picture. Never destroyed: one still waiting when the program ends reads the end
// of its socket and ends too.
struct IdleDecoders {
    std::mutex mutex;
    std::vector<std::unique_ptr<DecoderProcess>> waiting;
};

IdleDecoders& Idle() {
    static auto* idle = new IdleDecoders;
    return *idle;
}

std::unique_ptr<DecoderProcess> TakeWaiting() {
    IdleDecoders& idle = Idle();
    std::lock_guard lock(idle.mutex);
    if (idle.waiting.empty())
        return nullptr;
    std::unique_ptr<DecoderProcess> decoder = std::move(idle.waiting.back());
    idle.waiting.pop_back();
    return decoder;
}

void PutBack(std::unique_ptr<DecoderProcess> decoder) {
    IdleDecoders& idle = Idle();
    std::unique_lock lock(idle.mutex);
    if (idle.waiting.size() < kIdleDecoders) {
        idle.waiting.push_back(std::move(decoder));
        return;
    }
    lock.unlock();  // ending one waits for it
}

// One exchange with a decoder, under the caller's stop and deadline.
class Exchange {
public:
    Exchange(const DecoderProcess& decoder, const DecodeRequest& request)
        : m_socket(decoder.Socket()), m_request(request), m_deadline(Clock::now() + kDecoderWallLimit) {
        if (request.deadline && *request.deadline < m_deadline)
            m_deadline = *request.deadline;
    }

    // The request is small: the socket's buffer takes it at once.
    bool Send(const void* data, size_t size) { return protocol::SendWhole(m_socket, data, size); }

    // Read when every byte came; Refused when the decoder ended (its limits) or the deadline passed.
    Outcome Receive(void* data, size_t size) {
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            if (m_request.stopped && m_request.stopped())
                return Outcome::Stopped;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
            if (left.count() <= 0)
                return Outcome::Refused;
            pollfd ready{m_socket, POLLIN, 0};
            const int polled =
                ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), kLookMs)));
            if (polled < 0 && errno != EINTR)
                return Outcome::Refused;
            if (polled <= 0)
                continue;
            const ssize_t got = ::recv(m_socket, bytes, size, MSG_DONTWAIT);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0)
                return Outcome::Refused;
            bytes += got;
            size -= static_cast<size_t>(got);
        }
        return Outcome::Read;
    }

private:
    int m_socket;
    const DecodeRequest& m_request;
    Clock::time_point m_deadline;
};

// An answer the program can take: sizes inside the bounds, and pixels as many as asked for.
bool Plausible(const protocol::Answer& answer, const DecodeRequest& request) {
    if (answer.status == protocol::kRefused)
        return true;
    const auto within = [](uint32_t width, uint32_t height) {
        return width > 0 && height > 0 && width <= protocol::kMaxSide && height <= protocol::kMaxSide &&
               uint64_t{width} * height <= protocol::kMaxPixels;
    };
    if (answer.status != protocol::kRead || !within(answer.fileWidth, answer.fileHeight) ||
        !within(answer.width, answer.height) || answer.width > answer.fileWidth ||
        answer.height > answer.fileHeight || answer.alpha > 1)
        return false;
    const bool fitted =
        request.fitSide > 0 && (answer.fileWidth > request.fitSide || answer.fileHeight > request.fitSide);
    if (fitted)
        return answer.width <= request.fitSide && answer.height <= request.fitSide;
    return answer.width == answer.fileWidth && answer.height == answer.fileHeight;
}

// The decode in one decoder; nullopt when the decoder had ended while it waited, before it took the request.
std::optional<DecodeResult> DecodeIn(std::unique_ptr<DecoderProcess> decoder, const DecodeRequest& request) {
    DecodeResult result;
    Exchange exchange(*decoder, request);
    protocol::Request head;
    head.pathBytes = static_cast<uint32_t>(request.path.size());
    head.maxFileBytes = request.maxFileBytes;
    head.fitSide = request.fitSide;
    head.sizeOnly = request.sizeOnly;
    if (!exchange.Send(&head, sizeof head) || !exchange.Send(request.path.data(), request.path.size()))
        return std::nullopt;
    protocol::Answer answer;
    result.outcome = exchange.Receive(&answer, sizeof answer);
    if (result.outcome != Outcome::Read)
        return result;
    if (!Plausible(answer, request)) {
        result.outcome = Outcome::Refused;
        return result;
    }
    // A refusal the decoder gave itself (a missing file, no picture, too large a size) leaves it as it was.
    if (answer.status == protocol::kRefused) {
        result.outcome = Outcome::Refused;
        if (decoder->Served())
            PutBack(std::move(decoder));
        return result;
    }
    result.fileSize = wxSize(static_cast<int>(answer.fileWidth), static_cast<int>(answer.fileHeight));
    if (!request.sizeOnly) {
        const int width = static_cast<int>(answer.width), height = static_cast<int>(answer.height);
        const size_t pixels = size_t{answer.width} * answer.height;
        wxImage image(width, height, false);
        if (!image.IsOk()) {
            result.outcome = Outcome::Refused;
            return result;
        }
        result.outcome = exchange.Receive(image.GetData(), pixels * 3);
        if (result.outcome == Outcome::Read && answer.alpha) {
            // The image owns the plane from here on, and frees it as it frees its own memory.
            image.SetAlpha(static_cast<unsigned char*>(std::malloc(pixels)), false);
            result.outcome = image.HasAlpha() ? exchange.Receive(image.GetAlpha(), pixels) : Outcome::Refused;
        }
        if (result.outcome != Outcome::Read)
            return result;
        result.image = std::move(image);
    }
    if (uint64_t{answer.fileWidth} * answer.fileHeight < kReusedBelowPixels && decoder->Served())
        PutBack(std::move(decoder));
    return result;
}

}  // namespace

DecodeResult DecodeInDecoder(const DecodeRequest& request) {
    DecodeResult refused;
    // Only a regular file is given to a decoder: a missing photo costs no exchange.
    struct stat st;
    if (request.path.empty() || request.path.size() > protocol::kMaxPathBytes ||
        request.path.find('\0') != std::string::npos || ::stat(request.path.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return refused;
    // A waiting decoder may have ended meanwhile (the system ended it, or it failed): then one is started.
    if (std::unique_ptr<DecoderProcess> waiting = TakeWaiting())
        if (std::optional<DecodeResult> result = DecodeIn(std::move(waiting), request))
            return std::move(*result);
    std::unique_ptr<DecoderProcess> started = StartDecoder();
    if (!started)
        return refused;
    return DecodeIn(std::move(started), request).value_or(refused);
}

}  // namespace pf
