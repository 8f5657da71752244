#pragma once
// Pictures from outside decoded where their decoder cannot reach the program: in the picture decoder, a
// process of its own (decoder/) whose address space and processor time are limited, so that whatever a
// hostile file makes a decoder allocate or loop through ends that process and not the program's memory or
// its windows. The limits hold for every format and every decoder fault alike.
//
// A decoder serves many pictures one after the other, so a tree of small pictures costs one start; it is
// ended, and the next request starts another, when the caller stops a decode or its deadline passes, when its
// limits ended it, after a large picture (whose memory it would otherwise keep), and when it sent more than
// an exchange asked for. Starting goes through ChildProcess, which is safe in a program of many threads, and
// several threads may decode at once, each with a decoder of its own. The pixels come back over the same
// socket, straight into the image the caller keeps. A decoder ends with the program, however the program
// ends.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <wx/image.h>

namespace pf {

struct DecodeRequest {
    std::string path;  // UTF-8
    uint64_t maxFileBytes = 0;
    uint32_t fitSide = 0;  // see PictureLimits
    bool sizeOnly = false;
    std::function<bool()> stopped;
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

struct DecodeResult {
    // NoDecoder: the decoder is missing or cannot start, so no picture at all can be decoded.
    enum class Outcome { Read, Refused, Stopped, NoDecoder } outcome = Outcome::Refused;
    wxImage image;    // empty for a size alone
    wxSize fileSize;  // the picture's size as its file holds it
};

DecodeResult DecodeInDecoder(const DecodeRequest& request);
// What NoDecoder means, for the person: the decoder and where it was looked for.
wxString NoDecoderText();

// The longest a decode is waited for when the caller sets no deadline: the decoder's processor time, with
// room for a machine that is busy with other work.
inline constexpr std::chrono::seconds kDecoderWallLimit{120};

}  // namespace pf
