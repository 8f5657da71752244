// Object framing must match the bytes the Windows program writes for its tree files, and a damaged or
// foreign stream must be refused before anything is made or allocated from it.
#include <gtest/gtest.h>

#include "platform/archive/Archive.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::Hex;
using testing_support::Unhex;

// Expected bytes are written in hex with blanks between the fields.
std::string Plain(std::string hex) {
    // Hex() gives its digits without blanks and the two are compared as text, so the blanks must
    // go from the expected side.
    std::erase(hex, ' ');
    return hex;
}

// A plain class of schema 1 with one int.
class Pair : public pf::ArchiveObject {
public:
    // Defined below the class, because its factory creates a Pair and needs the complete type.
    static const pf::ArchiveClass kClass;
    explicit Pair(int a = 0) : value(a) {}
    const pf::ArchiveClass& GetArchiveClass() const override { return kClass; }
    void Serialize(pf::ArchiveWriter& ar) const override { ar.WriteInt(value); }
    void Serialize(pf::ArchiveReader& ar) override { value = ar.ReadInt(); }
    int value;
};
// The stream carries the name "CPair", not the C++ name, and the reader finds the factory by it.
// The false makes the class plain: a stream with a schema other than 1 is refused.
const pf::ArchiveClass Pair::kClass{"CPair", 1, false, []() -> pf::ArchiveObject* { return new Pair; }};

// A versionable class of schema 3 whose second field came with schema 3.
class Grown : public pf::ArchiveObject {
public:
    static const pf::ArchiveClass kClass;
    const pf::ArchiveClass& GetArchiveClass() const override { return kClass; }
    void Serialize(pf::ArchiveWriter& ar) const override {
        ar.WriteInt(first);
        ar.WriteInt(second);
    }
    void Serialize(pf::ArchiveReader& ar) override {
        // This is the schema stored in the stream, which may be lower than the 3 that kClass
        // states.
        schemaSeen = ar.ObjectSchema();
        first = ar.ReadInt();
        // A record of an older schema ends after the first int. Reading a second one would take
        // bytes that belong to whatever follows.
        second = schemaSeen >= 3 ? ar.ReadInt() : 0;
    }
    int first = 0, second = 0, schemaSeen = -1;
};
const pf::ArchiveClass Grown::kClass{"CGrown", 3, true, []() -> pf::ArchiveObject* { return new Grown; }};

// The registry must outlive the readers, which get its address, so each test keeps it in a local
// variable.
pf::ArchiveRegistry Registry() {
    pf::ArchiveRegistry registry;
    registry.Add(Pair::kClass);
    registry.Add(Grown::kClass);
    return registry;
}

// The fields are 16-bit and little-endian: the mark of a new class, schema 1, the name's length 5,
// then the name without a terminator.
const std::string kPairClass = "FFFF 0100 0500" + Hex("CPair");

// Classes and objects share one numbering that starts at 1, with 0 for null. CPair becomes 1 and
// the first object 2, so writing that object again gives 0200. A known class is its index with the
// top bit set: 0x8001, stored as 0180.
TEST(ArchiveObjects, FramingBytes) {
    Pair one(1), two(2);
    const struct Case {
        const char* name;
        std::vector<const pf::ArchiveObject*> objects;
        std::string hex;
    } cases[] = {
        {"null", {nullptr}, "0000"},
        {"new class then known class", {&one, &two}, kPairClass + "01000000 0180 02000000"},
        {"back-reference", {&one, &one}, kPairClass + "01000000 0200"},
        {"null between objects", {&one, nullptr, &two}, kPairClass + "01000000 0000 0180 02000000"},
    };
    const pf::ArchiveRegistry registry = Registry();
    for (const Case& c : cases) {
        pf::ArchiveWriter w;
        for (const pf::ArchiveObject* o : c.objects)
            w.WriteObject(o);
        EXPECT_EQ(Hex(w.Bytes()), Plain(c.hex)) << c.name;

        pf::ArchiveReader r(w.Bytes(), &registry);
        std::vector<std::unique_ptr<pf::ArchiveObject>> owned;
        std::vector<pf::ArchiveObject*> read;
        for (size_t i = 0; i < c.objects.size(); ++i) {
            bool isNew = false;
            pf::ArchiveObject* o = r.ReadObject(&isNew);
            read.push_back(o);
            // A back-reference returns the pointer that was handed out before. Only a new object
            // may go into owned, or the same one would be deleted twice.
            if (isNew)
                owned.emplace_back(o);
            ASSERT_EQ(o == nullptr, c.objects[i] == nullptr) << c.name << " " << i;
            if (o) {
                EXPECT_EQ(dynamic_cast<Pair*>(o)->value, dynamic_cast<const Pair*>(c.objects[i])->value)
                    << c.name;
            }
        }
        EXPECT_TRUE(r.AtEnd()) << c.name;
        if (std::string(c.name) == "back-reference") {
            EXPECT_EQ(read[0], read[1]);
        }
    }
}

TEST(ArchiveObjects, LargeIndexesTakeTheThirtyTwoBitForm) {
    // The Pair class takes index 1 and its objects 2 .. 0x7FFF; the Grown class then takes 0x8000.
    std::vector<Pair> pairs(0x7FFE);
    Grown first, second;
    pf::ArchiveWriter w;
    // All these pairs hold 0, yet each gets an index of its own: the writer knows an object by its
    // address, not by its content. Pair i has index i + 2.
    for (const Pair& p : pairs)
        w.WriteObject(&p);
    const size_t head = w.Bytes().size();
    w.WriteObject(&pairs[0x7FFC]);  // index 0x7FFE, still short
    w.WriteObject(&pairs[0x7FFD]);  // index 0x7FFF
    w.WriteObject(&first);          // new class 0x8000, object 0x8001
    w.WriteObject(&second);         // known class 0x8000
    w.WriteObject(&first);          // object 0x8001
    // 0x7FFF is the mark of the long form, so that index can't be written short and becomes FF7F
    // FF7F0000. In the long form the class bit moves to the top of the 32 bits: class 0x8000 is
    // 0x80008000, stored as 00800080. A new class is still announced with the short FFFF.
    EXPECT_EQ(Hex(w.Bytes().substr(head)),
              Plain("FE7F FF7F FF7F0000 FFFF 0300 0600" + Hex("CGrown") +
                    "00000000 00000000 FF7F 00800080 00000000 00000000 FF7F 01800000"));

    const pf::ArchiveRegistry registry = Registry();
    pf::ArchiveReader r(w.Bytes(), &registry);
    std::vector<std::unique_ptr<pf::ArchiveObject>> owned;
    // The reader numbers classes and objects as it meets them, so all the pairs must be read
    // before the references to the last two can be resolved.
    for (size_t i = 0; i < pairs.size(); ++i)
        owned.emplace_back(r.ReadObject());
    EXPECT_EQ(r.ReadObject(), owned[0x7FFC].get());
    EXPECT_EQ(r.ReadObject(), owned[0x7FFD].get());
    bool isNew = false;
    std::unique_ptr<pf::ArchiveObject> g1(r.ReadObject(&isNew));
    EXPECT_TRUE(isNew);
    std::unique_ptr<pf::ArchiveObject> g2(r.ReadObject(&isNew));
    EXPECT_TRUE(isNew);
    EXPECT_NE(dynamic_cast<Grown*>(g2.get()), nullptr);
    EXPECT_EQ(r.ReadObject(&isNew), g1.get());
    EXPECT_FALSE(isNew);
    EXPECT_TRUE(r.AtEnd());
}

// A count below 0xFFFF takes two bytes. 0xFFFF marks the long form, so that count itself needs it
// too: 70000 is 0x11170, written as FFFF and then 70110100.
TEST(ArchiveObjects, Counts) {
    const struct {
        uint32_t count;
        const char* hex;
    } cases[] = {
        {0, "0000"}, {3, "0300"}, {0xFFFE, "FEFF"}, {0xFFFF, "FFFFFFFF0000"}, {70000, "FFFF70110100"}};
    for (const auto& c : cases) {
        pf::ArchiveWriter w;
        w.WriteCount(c.count);
        EXPECT_EQ(Hex(w.Bytes()), c.hex) << c.count;
        // ReadCount refuses a count larger than the bytes left, so as many filler bytes as were
        // counted follow it.
        const std::string bytes = w.Bytes() + std::string(c.count, '\0');
        pf::ArchiveReader r(bytes);
        EXPECT_EQ(r.ReadCount(), c.count);
    }
}

TEST(ArchiveObjects, VersionableClassReadsAnOlderSchema) {
    // Schema 2 and a single int, as the class wrote it before its second field. Reaching the end
    // afterwards shows that nothing more was read.
    const std::string bytes = Unhex("FFFF 0200 0600" + Hex("CGrown") + "07000000");
    const pf::ArchiveRegistry registry = Registry();
    pf::ArchiveReader r(bytes, &registry);
    std::unique_ptr<Grown> g = r.ReadOwnedObject<Grown>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->schemaSeen, 2);
    EXPECT_EQ(g->first, 7);
    EXPECT_EQ(g->second, 0);
    EXPECT_TRUE(r.AtEnd());
}

// Each stream breaks one rule. The overlong name claims 0x40 = 64 bytes and all 64 are there, so
// it is the length that is refused. In the case with 0280, index 2 is the Pair just read and not a
// class. The CGrown record is well formed but isn't the Pair asked for.
TEST(ArchiveObjects, RefusedStreams) {
    const struct {
        const char* name;
        std::string hex;
        bool owned;  // read with ReadOwnedObject<Pair>
    } cases[] = {
        {"unknown class", "FFFF 0100 0500" + Hex("CPear") + "01000000", false},
        {"schema of a plain class differs", "FFFF 0200 0500" + Hex("CPair") + "01000000", false},
        {"class name longer than any class name", "FFFF 0100 4000" + std::string(128, 'A'), false},
        {"class name past the end", "FFFF 0100 0500 4350", false},
        {"back-reference to nothing", "0500", false},
        {"class reference to nothing", "0380", false},
        {"class reference naming an object", kPairClass + "01000000 0280", false},
        {"record cut short", kPairClass + "0100", false},
        {"big tag cut short", "FF7F 0100", false},
        {"object of another class", "FFFF 0300 0600" + Hex("CGrown") + "0100000002000000", true},
        {"an owned object that is a back-reference", "0100", true},
    };
    const pf::ArchiveRegistry registry = Registry();
    for (const auto& c : cases) {
        const std::string bytes = Unhex(c.hex);
        pf::ArchiveReader r(bytes, &registry);
        if (c.owned) {
            EXPECT_THROW(r.ReadOwnedObject<Pair>(), pf::ArchiveError) << c.name;
        } else {
            // Some streams start with a good object and fail only at the next, such as the class
            // reference that names an object, so up to three are read. The good ones are deleted
            // here, as the caller owns them.
            EXPECT_THROW(
                {
                    for (int i = 0; i < 3; ++i)
                        delete r.ReadObject();
                },
                pf::ArchiveError)
                << c.name;
        }
    }
}

TEST(ArchiveObjects, CountsLargerThanTheRemainingBytesAreRefused) {
    const struct {
        const char* hex;
        size_t elementBytes;
    } cases[] = {
        {"0500 00000000", 1},     // five promised, four there
        {"0300 0000000000", 2},   // three objects of at least a tag each in five bytes
        {"FFFF FFFFFF7F 00", 1},  // two thousand million in one byte
    };
    for (const auto& c : cases) {
        const std::string bytes = Unhex(c.hex);
        pf::ArchiveReader r(bytes);
        // The count times the least size of an element must fit in what is left: 3 objects of 2
        // bytes need 6, and only 5 are there.
        EXPECT_THROW(r.ReadCount(c.elementBytes), pf::ArchiveError) << c.hex;
    }
}

// A class whose record holds another object of any class: a chain of them nests as deep as a file says.
class Nest : public pf::ArchiveObject {
public:
    static const pf::ArchiveClass kClass;
    // Counts every default construction, so a test can tell whether the factory ran at all.
    static int made;
    Nest() { ++made; }
    const pf::ArchiveClass& GetArchiveClass() const override { return kClass; }
    // The innermost object has no inner one and writes a null, which ends the chain when it is
    // read back.
    void Serialize(pf::ArchiveWriter& ar) const override { ar.WriteObject(inner.get()); }
    void Serialize(pf::ArchiveReader& ar) override { inner.reset(ar.ReadObject()); }
    std::unique_ptr<pf::ArchiveObject> inner;
};
int Nest::made = 0;
const pf::ArchiveClass Nest::kClass{"CNest", 1, false, []() -> pf::ArchiveObject* { return new Nest; }};

TEST(ArchiveObjects, OnlyTheClassesThatBelongAreMadeAndNestingStopsAtAFixedDepth) {
    pf::ArchiveRegistry registry = Registry();
    // Nest is registered, so the refusal below comes from the list of allowed classes and not from
    // an unknown name.
    registry.Add(Nest::kClass);
    // A class that does not belong is refused before an object of it is made.
    pf::ArchiveWriter one;
    Nest single;
    one.WriteObject(&single);
    // Making `single` has already raised the counter, so it is set back before the reader starts.
    Nest::made = 0;
    {
        pf::ArchiveReader r(one.Bytes(), &registry);
        EXPECT_THROW(r.ReadOwnedObject<Pair>({&Pair::kClass}), pf::ArchiveError);
        EXPECT_EQ(Nest::made, 0);
    }
    // Builds depth objects, each inside the one before: the outer one and depth - 1 more from the
    // loop.
    const auto chain = [](int depth) {
        auto outer = std::make_unique<Nest>();
        Nest* last = outer.get();
        for (int i = 1; i < depth; ++i) {
            last->inner = std::make_unique<Nest>();
            last = static_cast<Nest*>(last->inner.get());
        }
        pf::ArchiveWriter w;
        w.WriteObject(outer.get());
        return w.Bytes();
    };
    // The limit is 16 objects inside one another, the outermost included. The writer takes both
    // chains; only the reader refuses the one of 17.
    const std::string shallow = chain(16), deep = chain(17);
    pf::ArchiveReader fits(shallow, &registry);
    EXPECT_NE(fits.ReadOwnedObject<Nest>({&Nest::kClass}), nullptr);
    pf::ArchiveReader tooDeep(deep, &registry);
    EXPECT_THROW(tooDeep.ReadOwnedObject<Nest>(), pf::ArchiveError);
}

}  // namespace
