#pragma once
// The persons or families of a GEDCOM file by number, each as one text: the record's id, then "|" and each
// id its lines link to ("I7|F2|F9": a person and two spouse families; "F2|I9|I12": a family and two
// children). A large file holds hundreds of thousands of records; a string object each, in a list grown one
// at a time, took several times the bytes of the texts, and fresh memory is what a pass over such a file
// costs most: the texts lie end to end in one buffer, and a record is where its text ends.
#include <cstddef>
#include <string_view>
#include <vector>

class GedcomRecordLinks {
public:
    GedcomRecordLinks() = default;
    GedcomRecordLinks(const GedcomRecordLinks&) = delete;
    GedcomRecordLinks& operator=(const GedcomRecordLinks&) = delete;
    ~GedcomRecordLinks();

    // A new record at the end, its text the id.
    void Add(std::string_view id);
    // "|" and the id at the end of the last record's text.
    void AppendLink(std::string_view id);
    size_t size() const { return m_records; }
    std::string_view operator[](size_t record) const {
        const size_t begin = record == 0 ? 0 : m_ends[record - 1];
        return std::string_view(m_text + begin, m_ends[record] - begin);
    }
    // Makes it `count` records: records with an empty text are added, or the last ones left out.
    void resize(size_t count);
    // Leaves out the records at these positions (in ascending order); the others keep their order.
    void Remove(const std::vector<size_t>& records);
    // Gives the record at `record` the text of the one at `from`.
    void CopyText(size_t record, size_t from);
    void clear();

private:
    // Room for `count` more of the buffer's items. The buffers grow by the C library's realloc, which
    // moves a large block by remapping its pages rather than copying them into fresh ones.
    template <class T>
    static void Grow(T*& buffer, size_t& capacity, size_t size, size_t count);

    char* m_text = nullptr;
    size_t m_textSize = 0, m_textCapacity = 0;
    size_t* m_ends = nullptr;  // by record, where its text ends
    size_t m_records = 0, m_endsCapacity = 0;
};
