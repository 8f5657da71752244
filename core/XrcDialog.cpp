/*
 * Loads dialogs and pages from their resources and builds the error texts for controls that are
 * absent or of another type.
 */
#include "core/XrcDialog.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "platform/Resources.h"

namespace xrc_detail {
namespace {

std::string ReadableName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free; when it fails, the raw type
    // name is used.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : type.name();
}

std::string Owner(const char* kind, unsigned resourceId) {
    return std::string(kind) + " " + std::to_string(resourceId);
}

}  // namespace

wxWindow* FindControl(const wxWindow& owner, const char* kind, unsigned resourceId, int controlId) {
    // FindWindow(id) also answers with the owner itself when the id is its own: never a control.
    wxWindow* found = owner.FindWindow(controlId);
    if (!found || found == &owner)
        throw XrcControlError(Owner(kind, resourceId) + " has no control " + std::to_string(controlId));
    return found;
}

void ThrowWrongKind(const char* kind, unsigned resourceId, int controlId, const wxWindow& found,
                    const std::type_info& wanted) {
    // typeid on the reference gives the control's actual class, not wxWindow.
    throw XrcControlError("control " + std::to_string(controlId) + " of " + Owner(kind, resourceId) +
                          " is a " + ReadableName(typeid(found)) + ", not a " + ReadableName(wanted));
}

}  // namespace xrc_detail

bool CXrcDialog::CreateFromResource(wxWindow* parent) {
    if (m_created)
        return true;
    if (!pf::LoadDialogResource(this, parent, m_resourceId))
        return false;
    // Set before OnCreated, so that a CreateFromResource call from there returns at once. A failed
    // load leaves it false, and a later call tries again.
    m_created = true;
    OnCreated();
    return true;
}

int CXrcDialog::ShowModal() {
    // A window made earlier keeps its parent; one made here gets none.
    if (!CreateFromResource())
        return wxID_CANCEL;
    return wxDialog::ShowModal();
}

// Unlike the dialog, a page keeps no record of having been made, so each call loads the resource
// again.
bool CXrcPanel::CreateFromResource(wxWindow* parent) {
    return pf::LoadPanelResource(this, parent, m_resourceId);
}
