#pragma once
// Lines of text laid out once and kept for the next time they are drawn or measured on a cairo context.
// Laying a line out (itemizing it and shaping it with the font's glyphs) costs several times drawing it, and
// a redraw draws the same texts in the same fonts again.
//
// A layout belongs to its font description and to the state of the context it is laid out for: the linear
// part of the context's transformation and its font options (with hinted metrics the glyphs are placed
// differently under another scale or turn). Another font, zoom or turn therefore finds none of the layouts
// kept for the old one; those are the least recently used and go first when the layouts outgrow their
// memory budget.
//
// The layouts are made as wx 3.2's cairo graphics context makes its own for each call (its DoDrawText and
// GetTextExtent): the same font description, the same context state, and for drawing the underline
// attributes wx adds; but their glyphs stand at fractions of a pixel, so that a line drawn at any zoom is
// its measured extent scaled. Used on the main thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <wx/font.h>

class wxString;
typedef struct _cairo cairo_t;
typedef struct _cairo_font_options cairo_font_options_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace pf {

class TextLayouts {
public:
    // The budget of the layouts the canvases share: room for the lines of several thousand boxes.
    static constexpr size_t kSharedBudget = 32u << 20;

    explicit TextLayouts(size_t budget);
    ~TextLayouts();
    TextLayouts(const TextLayouts&) = delete;
    TextLayouts& operator=(const TextLayouts&) = delete;

    // The layouts the wx canvases share.
    static TextLayouts& Shared();

    // The layout of one line of text in the font for the context as it stands, laid out now if it is not
    // kept. For drawing, an underlined or struck-out font's layout carries wx's attributes for them; for
    // measuring it does not, as wx measures without them. Null when the text has no UTF-8 form, for which wx
    // draws nothing and measures nothing. The layout stays the cache's: it is good until the next call.
    PangoLayout* Find(cairo_t* cr, const wxFont& font, bool drawing, const wxString& text);

    void Clear();
    size_t Count() const { return m_layouts.size(); }
    // The estimated memory of the kept layouts: within the budget, unless the one layout kept is larger.
    size_t Bytes() const { return m_bytes; }

private:
    // A context state that layouts are made for, with the pango context that holds it.
    struct State {
        cairo_font_options_t* options;
        double xx, yx, xy, yy;
        PangoContext* context;
    };
    // A font as laid out: the description, and for drawing whether wx's underline attributes are added.
    struct LaidOutFont {
        wxFont font;
        bool attributes;
    };
    // A layout is found by its state, font and text; the kept key owns its text, a key looked for views it.
    struct KeyView {
        int state;
        int font;
        std::wstring_view text;
        bool operator==(const KeyView& o) const = default;
    };
    struct Key {
        int state;
        int font;
        std::wstring text;
        operator KeyView() const { return KeyView{state, font, text}; }
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& k) const;
        size_t operator()(const Key& k) const { return (*this)(KeyView(k)); }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const KeyView& a, const KeyView& b) const { return a == b; }
    };
    struct Entry {
        PangoLayout* layout;
        size_t bytes;
        unsigned long long used;  // the use count when it was last found
    };

    // Each may forget every layout, and the states or fonts it keeps itself, but not the other's.
    int StateOf(cairo_t* cr);
    int FontOf(const wxFont& font, bool drawing);
    void ForgetLayouts();
    void ForgetStates();
    void Shrink();

    size_t m_budget;
    size_t m_bytes = 0;
    PangoFontMap* m_fontMap = nullptr;       // the font map the states' contexts were made with
    cairo_font_options_t* m_surfaceOptions;  // scratch for reading a context's options
    cairo_font_options_t* m_setOptions;
    std::vector<State> m_states;
    std::vector<LaidOutFont> m_fonts;
    int m_lastState = -1, m_lastFont = -1;
    unsigned long long m_uses = 0;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> m_layouts;
};

}  // namespace pf
