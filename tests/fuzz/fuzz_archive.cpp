// Person records of the archive format as they come: any bytes read as a run of CDataPerson records, each
// used as the tree uses it, written back and read again. A record read once writes the same bytes every time
// after that; a difference, a crash or a sanitizer report is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/DataPerson.h"
#include "platform/archive/Archive.h"

namespace {

std::string Written(const CDataPerson& person) {
    pf::ArchiveWriter out;
    person.Serialize(out);
    return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pf::ArchiveReader in(bytes);
    for (int records = 0; !in.AtEnd() && records < 64; ++records) {
        CDataPerson person;
        try {
            person.Serialize(in);
        } catch (const pf::ArchiveError&) {
            break;
        }
        person.FormatName(2);
        person.GetCallName();
        person.CreateDate.ToDateTime();

        const std::string first = Written(person);
        CDataPerson again;
        pf::ArchiveReader reread(first);
        again.Serialize(reread);
        if (!reread.AtEnd() || Written(again) != first) {
            std::fprintf(stderr, "A person record did not read back as it was written.\n");
            std::abort();
        }
    }
    return 0;
}
