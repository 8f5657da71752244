/*
 * Decodes pictures on worker threads and hands them over on the window's thread. Request queues a
 * job, Work decodes it with the lock released and puts it on the decoded list, and Deliver empties
 * that list into the receivers and gathers the failures into one message. The mutex guards both
 * lists and the busy count, and a job moves between them within one locked stretch, so it is seen
 * as waiting, busy or decoded until Deliver takes it.
 */
#include "tree/TreePictures.h"

#include "platform/StringTable.h"
#include "platform/canvas/Picture.h"
#include "platform/ui/UserInterface.h"

namespace {

const unsigned kIdsBadPicture = 33001;  // "Bildfil %s är felaktig"
// More lines than this are counted instead.
const size_t kLinesTold = 10;

}  // namespace

TreePictures::TreePictures(std::function<uint64_t()> heldBytes) : m_heldBytes(std::move(heldBytes)) {}

TreePictures::~TreePictures() {
    {
        // The flag is set under the lock so that a worker about to sleep cannot miss the
        // notification. The joins stay outside it, since a worker needs the lock to finish.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_waiting.clear();
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void TreePictures::Request(const wxString& path, Use use, std::weak_ptr<PictureReceiver> receiver) {
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(Job{m_asked++, path, use, std::move(receiver), nullptr});
        if (m_workers.empty())
            for (int i = 0; i < kWorkers; ++i)
                m_workers.emplace_back([this] { Work(); });
    }
    m_changed.notify_all();
}

void TreePictures::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
        if (m_stop)
            return;
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_busy;
        lock.unlock();
        // A receiver gone before its turn needs no decode, but it is delivered all the same, so that the
        // tree learns when the last picture asked for is done.
        if (!job.receiver.expired()) {
            pf::PictureLimits limits;
            limits.stopped = [this] { return m_stop.load(); };
            if (job.use == Use::Photo)
                limits.fitSide = kPhotoSide;
            auto picture = std::make_unique<pf::Picture>();
            const pf::PictureRead read = picture->Read(job.path, limits);
            if (read == pf::PictureRead::Read)
                job.picture = std::move(picture);
            job.noDecoder = read == pf::PictureRead::NoDecoder;
        }
        lock.lock();
        --m_busy;
        m_decoded.push_back(std::move(job));
        // Under the lock, so that whoever sees the picture decoded sees the window's thread woken for it.
        if (m_wake)
            m_wake();
        m_changed.notify_all();
    }
}

void TreePictures::Deliver() {
    std::vector<Job> decoded;
    bool idle;
    {
        std::lock_guard lock(m_mutex);
        decoded.swap(m_decoded);
    }
    // Asked once, then counted on below: with 1000 MB held, a 20 MB picture is kept (1020), a 10
    // MB one after it is refused (1030 is over 1024), and a 4 MB one still fits, since a refused
    // picture adds nothing.
    uint64_t held = decoded.empty() ? 0 : m_heldBytes();
    for (Job& job : decoded) {
        const std::shared_ptr<PictureReceiver> receiver = job.receiver.lock();
        if (!receiver)
            continue;
        if (!job.picture) {
            if (job.noDecoder)
                m_noDecoder = pf::NoDecoderText();
            else if (job.use == Use::Picture)
                m_notes[job.number] = wxString::Format(pf::LoadResourceString(kIdsBadPicture), job.path);
        } else if (held + job.picture->Bytes() > kBudgetBytes) {
            m_notes[job.number] = wxString::Format(
                wxString::FromUTF8("Bildfil %s visas inte: släktträdets bilder tar redan det minne de får ta "
                                   "(%llu MB)."),
                job.path, static_cast<unsigned long long>(kBudgetBytes >> 20));
            job.picture.reset();
        } else {
            held += job.picture->Bytes();
        }
        (*receiver)(std::move(job.picture));
    }
    {
        std::lock_guard lock(m_mutex);
        // Looked at again after the receivers have run without the lock, as they may have
        // requested more. Until all is done the notes are kept for a later Deliver.
        idle = m_waiting.empty() && m_busy == 0 && m_decoded.empty();
    }
    if (!idle || (m_notes.empty() && m_noDecoder.empty()))
        return;
    wxString text = m_noDecoder;
    m_noDecoder.clear();
    size_t told = 0;
    // The map gives the notes in the order asked, whichever worker finished first. Of 13 notes,
    // ten are written out and the last line counts the other 3.
    for (auto note = m_notes.begin(); note != m_notes.end() && told < kLinesTold; ++note, ++told)
        text += (text.empty() ? "" : "\n") + note->second;
    if (m_notes.size() > kLinesTold)
        text +=
            wxString::Format(wxString::FromUTF8("\n… och %zu bildfiler till."), m_notes.size() - kLinesTold);
    m_notes.clear();
    ui::Message(text, ui::Buttons::Ok, ui::Icon::Warning);
}

void TreePictures::WaitAll() {
    for (;;) {
        {
            // Deliver takes the lock itself, so it is called outside this block. The loop goes
            // round again because a receiver may have asked for another picture.
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_waiting.empty() && m_busy == 0; });
            if (m_decoded.empty())
                break;
        }
        Deliver();
    }
}

bool TreePictures::Pending() const {
    std::lock_guard lock(m_mutex);
    return !m_waiting.empty() || m_busy > 0 || !m_decoded.empty();
}
