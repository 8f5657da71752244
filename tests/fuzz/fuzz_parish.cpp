// The parish service's answers as they come: the bytes are parsed as an answer and read as every request
// reads one (the parish list with positions, the details with the history as the window shows it, the record
// lists). A crash, a sanitizer report, or a text for the window longer than its cap and its note, is a fault.
// The maps it sends are decoded by the picture target.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "maps/ParishAnswer.h"
#include "maps/ParishSearch.h"
#include "resources/StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool strings = (RegisterProgramStrings(), true);
    (void)strings;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const ParishAnswer answer = ParishAnswer::Parse(bytes);
    for (const ParishAnswer::Parish& parish : answer.Parishes())
        (void)(parish.id + parish.name + parish.search);
    const ParishAnswer::Details details = answer.ParishDetails();
    const wxString shown = ForTextControl(WithCarriageReturns(ParishSearch::StripTags(details.history)));
    if (shown.length() > kMaxShownText * 2 + 1000)
        std::abort();
    for (const ParishAnswer::Record& record : answer.Records())
        (void)(record.order + record.cardNumber + record.name + record.years + record.volume);
    return 0;
}
