#pragma once
// Dialogs and sheet pages described by an XRC resource: the class names its resource by numeric id, the
// window is made from it in one place, and the class reaches its controls by their numeric ids, typed:
//
//     Control<wxTextCtrl>(1090)->ChangeValue(m_criteria.m_strGivenname);
//
// A control the class reaches but the resource lacks, or has as another kind, is a mistake in the resource
// or in the class. Control() then throws XrcControlError naming the resource and the control, instead of
// leaving a field blank or dropping what the person typed without a word.
#include <stdexcept>
#include <typeinfo>
#include <wx/dialog.h>
#include <wx/panel.h>

class XrcControlError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace xrc_detail {

// The window with id controlId inside owner, which was made from resource resourceId ("dialog 146",
// "page 158" in the message); throws XrcControlError when there is none.
wxWindow* FindControl(const wxWindow& owner, const char* kind, unsigned resourceId, int controlId);
[[noreturn]] void ThrowWrongKind(const char* kind, unsigned resourceId, int controlId, const wxWindow& found,
                                 const std::type_info& wanted);

template <class T>
T* Control(const wxWindow& owner, const char* kind, unsigned resourceId, int controlId) {
    wxWindow* found = FindControl(owner, kind, resourceId, controlId);
    if (T* typed = dynamic_cast<T*>(found))
        return typed;
    ThrowWrongKind(kind, resourceId, controlId, *found, typeid(T));
}

}  // namespace xrc_detail

class CXrcDialog : public wxDialog {
public:
    unsigned GetResourceId() const { return m_resourceId; }

    // Makes the window from the resource, once, then calls OnCreated. False, with the reason on the standard
    // error stream, when the resource cannot be loaded. A dialog that only runs through a scripted user
    // interface is never made, so the logic around it needs no display.
    bool CreateFromResource(wxWindow* parent = nullptr);
    bool IsCreated() const { return m_created; }

    // Makes the window first when that has not happened yet; wxID_CANCEL when the resource is missing.
    int ShowModal() override;

    // The control with this id, never null; throws XrcControlError when it is missing or of another kind.
    template <class T>
    T* Control(int controlId) const {
        return xrc_detail::Control<T>(*this, "dialog", m_resourceId, controlId);
    }

protected:
    explicit CXrcDialog(unsigned resourceId) : m_resourceId(resourceId) {}

    // Called once, right after the window has been made: the place to bind handlers and lay it out.
    virtual void OnCreated() {}

private:
    unsigned m_resourceId;
    bool m_created = false;
};

// A page of a sheet made from a panel resource; the same typed access as CXrcDialog.
class CXrcPanel : public wxPanel {
public:
    explicit CXrcPanel(unsigned resourceId) : m_resourceId(resourceId) {}

    unsigned GetResourceId() const { return m_resourceId; }

    // Makes the page inside parent from the resource; false, with the reason on the standard error stream,
    // when it cannot be loaded (the object is then no window and is deleted with plain delete).
    bool CreateFromResource(wxWindow* parent);

    template <class T>
    T* Control(int controlId) const {
        return xrc_detail::Control<T>(*this, "page", m_resourceId, controlId);
    }

private:
    unsigned m_resourceId;
};
