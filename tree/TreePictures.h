#pragma once
// The pictures of a tree (its picture items and the photos of its person boxes and family tables) decoded on
// workers of the tree's own while the window goes on answering: a tree whose picture takes its decoder
// half a minute opens at once, its other pictures come as they are decoded, and closing the tree ends the
// decode under way. The decoded pictures are handed to the items that asked on the window's thread
// (Deliver), which the window build has posted there each time some are ready (the wake given).
//
// An item owns the receiver it asks with: a picture decoded after its item has gone, or after the item asked
// for another, finds no receiver and is dropped.
//
// What the tree's pictures take together is bounded: a photo is kept at most kPhotoSide pixels a side (it is
// drawn a few centimetres large), and a picture that would bring the tree's pictures past kBudgetBytes is
// not kept. A refused picture item and a picture not kept are told in one message once the pictures asked for
// are decoded; a photo that cannot be shown is left out without a word, as it always was, but a picture
// decoder that is missing is said once, for pictures and photos alike.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <wx/string.h>

namespace pf {
class Picture;
}

// Takes the decoded picture, or null when it was refused.
using PictureReceiver = std::function<void(std::unique_ptr<pf::Picture>)>;

class TreePictures {
public:
    enum class Use { Picture, Photo };

    static constexpr uint32_t kPhotoSide = 1024;
    static constexpr uint64_t kBudgetBytes = uint64_t{1} << 30;
    // Workers, each with a decoder of its own: small pictures cost more in the passing between the program
    // and a decoder than in the decode, and two decoders pass them at once. A tree's decodes take at most
    // that many decoders' memory at a time.
    static constexpr int kWorkers = 2;

    // heldBytes tells, on the window's thread, what the tree's decoded pictures take now.
    explicit TreePictures(std::function<uint64_t()> heldBytes);
    // Ends the decode under way and drops the rest.
    ~TreePictures();
    TreePictures(const TreePictures&) = delete;
    TreePictures& operator=(const TreePictures&) = delete;

    // Called on a worker when decoded pictures wait for Deliver. Set before the first request.
    void SetWake(std::function<void()> wake) { m_wake = std::move(wake); }

    void Request(const wxString& path, Use use, std::weak_ptr<PictureReceiver> receiver);
    // On the window's thread: the decoded pictures go to their receivers; once nothing is left to decode,
    // the message of refused pictures, if any.
    void Deliver();
    // On the window's thread: until every picture asked for is decoded and delivered.
    void WaitAll();
    // Whether a picture asked for is not yet delivered.
    bool Pending() const;

private:
    struct Job {
        uint64_t number;  // in the order asked
        wxString path;
        Use use;
        std::weak_ptr<PictureReceiver> receiver;
        std::unique_ptr<pf::Picture> picture;  // null: refused
        bool noDecoder = false;                // refused since there is no decoder
    };

    void Work();

    std::function<uint64_t()> m_heldBytes;
    std::function<void()> m_wake;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_waiting;
    std::vector<Job> m_decoded;
    uint64_t m_asked = 0;
    int m_busy = 0;  // the workers decoding one each
    std::atomic<bool> m_stop{false};
    // The window's thread's alone: what the message will say, by the order the pictures were asked in.
    std::map<uint64_t, wxString> m_notes;
    wxString m_noDecoder;                // said before the notes
    std::vector<std::thread> m_workers;  // started with the first request
};
