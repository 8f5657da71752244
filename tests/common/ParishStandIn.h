#pragma once
// A stand-in for the parish-register web service, answering as the service's requests and answers are
// described: POS for one name and for a batch of names, SRK, BOOKS, CARDS and FILMS, and MAP with a parish
// map (a GIF) or the country map (a JPEG). It knows a handful of parishes. The tests serve it from a
// StandInServer in their own process; scripts/parish-standin serves it for a person trying the program.
#include <string>
#include <vector>

#include "tests/common/StandInServer.h"

namespace testing_support {

// The service's path; a request elsewhere is answered 404.
inline constexpr char kParishServicePath[] = "/seurakunnat";

struct StandInParish {
    int id;
    const char* name;      // UTF-8
    const char* province;  // UTF-8
    int x, y;              // on the 220 x 325 country map; 0 for none
};
// The parishes the stand-in knows.
const std::vector<StandInParish>& StandInParishes();

// The keys of a request's query in order, each value unescaped from the service's one-byte form ("+" a
// blank, "%xx" one Latin-1 character), as UTF-8.
std::vector<std::pair<std::string, std::string>> ParishQuery(const std::string& target);

// The answer of the stand-in to a request target.
StandInReply ParishStandInReply(const std::string& target);

// Picture bytes of the given size: a GIF (a parish map) and a JPEG (the country map).
std::string GifBytes(int width, int height);
std::string JpegBytes(int width, int height);
// A GIF of a few dozen bytes whose header claims the given size, with as many frames: a decoder believing
// it allocates that many pixels for each.
std::string GifClaiming(int width, int height, int frames = 1);

}  // namespace testing_support
