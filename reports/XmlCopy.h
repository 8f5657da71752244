#pragma once
// The WordprocessingML copy step between a first and a second stylesheet: the first may leave tmp.xml in the
// report's support folder, and this copies it to tmp2.xml with paragraph tags put around its paragraphs:
// "<w:p>" before the first marker of the file ("<w:pPr" or "</w:entry"), "</w:p><w:p>" before every later
// "<w:pPr" and "</w:p>" before every later "</w:entry". All other bytes pass as they are, read and written
// as text files of the Windows program were: CR LF in is LF, LF out is CR LF.
//
// It holds at most two blocks of the input at a time and keeps the last 10 bytes back, so that a marker
// read in two parts is still found; a marker among the input's last 9 bytes is left as it is.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

namespace pf {
class AtomicFile;
}

class XmlCopy {
public:
    XmlCopy();
    ~XmlCopy();
    XmlCopy(const XmlCopy&) = delete;
    XmlCopy& operator=(const XmlCopy&) = delete;

    // Does nothing when the input cannot be read or the output cannot be made; the output appears whole or
    // not at all.
    void Process(const wxString& inPath, const wxString& outPath);

private:
    int Fill();
    void Flush(int count);
    int FindMarker() const;
    void WriteAll();
    void Write(const char* bytes, size_t count);
    void WriteText(const char* text);
    // One block of the input as a text file: CR LF read as LF.
    size_t ReadText(char* into, size_t count);

    int m_nLength = 0;
    std::string m_strMatched;
    int m_nBlockSize = 2048;
    std::unique_ptr<pf::AtomicFile> m_pOut;
    FILE* m_pIn = nullptr;
    std::vector<char> m_buffer;
    std::vector<std::string> m_markers;
    bool m_bPendingCr = false;  // a CR read last, whose LF may follow in the next read
    bool m_bFailed = false;
};
