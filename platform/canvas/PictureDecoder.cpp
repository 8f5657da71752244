#include "platform/canvas/PictureDecoder.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/canvas/PictureProtocol.h"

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
    explicit DecoderProcess(wxString program) : m_program(std::move(program)) {}
    // 0, or the errno of why the program could not start.
    int Start() { return m_child.StartConnected({m_program.utf8_string()}); }
    int Socket() const { return m_child.Socket(); }
    const wxString& Program() const { return m_program; }
    // Counts a picture served; false once the decoder has served its share.
    bool Served() { return ++m_served < kPicturesADecoder; }
    // Whether it has said that it is ready, which a decoder says once, before its first picture.
    bool m_ready = false;

private:
    wxString m_program;
    ChildProcess m_child;  // ended at once when this goes, whatever it is doing
    int m_served = 0;
};

// Whether anything waits to be read on a decoder's socket, or the decoder has gone: after a whole answer, a
// decoder that sent more than it was asked for would have the next picture read from those bytes.
bool SaysMore(const DecoderProcess& decoder) {
    pollfd ready{decoder.Socket(), POLLIN, 0};
    return ::poll(&ready, 1, 0) != 0;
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

// A waiting decoder of that program that has nothing more to say.
std::unique_ptr<DecoderProcess> TakeWaiting(const wxString& program) {
    IdleDecoders& idle = Idle();
    std::unique_lock lock(idle.mutex);
    while (!idle.waiting.empty()) {
        std::unique_ptr<DecoderProcess> decoder = std::move(idle.waiting.back());
        idle.waiting.pop_back();
        if (decoder->Program() == program && !SaysMore(*decoder))
            return decoder;
        lock.unlock();  // ending one waits for it
        decoder.reset();
        lock.lock();
    }
    return nullptr;
}

// A decoder after a whole exchange: kept for the next picture unless it said more than it was asked.
void PutBack(std::unique_ptr<DecoderProcess> decoder) {
    if (SaysMore(*decoder))
        return;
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
            if (got <= 0) {
                m_ended = true;
                return Outcome::Refused;
            }
            bytes += got;
            size -= static_cast<size_t>(got);
        }
        return Outcome::Read;
    }

    // Whether the decoder closed its end (it ended) during a Receive.
    bool Ended() const { return m_ended; }

private:
    int m_socket;
    const DecodeRequest& m_request;
    Clock::time_point m_deadline;
    bool m_ended = false;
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
    if (!decoder->m_ready) {
        // A decoder that ends before it says it is ready could not start at all, whatever the picture.
        uint32_t ready = 0;
        result.outcome = exchange.Receive(&ready, sizeof ready);
        if ((result.outcome == Outcome::Refused && exchange.Ended()) ||
            (result.outcome == Outcome::Read && ready != protocol::kReadyMagic))
            result.outcome = Outcome::NoDecoder;
        if (result.outcome != Outcome::Read)
            return result;
        decoder->m_ready = true;
    }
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
    DecodeResult noDecoder;
    noDecoder.outcome = Outcome::NoDecoder;
    const wxString program = HelperProgramPath(protocol::kDecoderName);
    if (program.empty())
        return noDecoder;
    // A waiting decoder may have ended meanwhile (the system ended it, or it failed): then one is started.
    if (std::unique_ptr<DecoderProcess> waiting = TakeWaiting(program))
        if (std::optional<DecodeResult> result = DecodeIn(std::move(waiting), request))
            return std::move(*result);
    auto started = std::make_unique<DecoderProcess>(program);
    if (started->Start() != 0)
        return noDecoder;
    return DecodeIn(std::move(started), request).value_or(refused);
}

wxString NoDecoderText() {
    return wxString::Format(wxString::FromUTF8("Programmets bildavkodare saknas eller kan inte startas, och "
                                               "utan den kan ingen bild visas. Den söktes som %s."),
                            HelperProgramPlacesText(protocol::kDecoderName));
}

}  // namespace pf
