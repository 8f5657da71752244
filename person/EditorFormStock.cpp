#include "person/EditorFormStock.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/weakref.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "core/ProgramCommands.h"
#include "core/XrcDialog.h"
#include "platform/Resources.h"

namespace editor_form {
namespace {

const unsigned kFormResource = 161;
const char kFormName[] = "161";

// The form's resource split up: the panel without its controls, and each control as an object of its own
// (an object at the top of a resource can be made into any parent). Made once from the loaded resources;
// null when the form's resource is not a panel of named controls, each name once.
class FormParts {
public:
    static const FormParts* Get() {
        static const std::unique_ptr<FormParts> parts = Split();
        return parts.get();
    }

    bool MakePanel(CXrcPanel& form, wxWindow* parent) const {
        return m_resource.LoadPanel(&form, parent, kFormName);
    }
    size_t GetControlCount() const { return m_controls.size(); }
    bool MakeControl(CXrcPanel& form, size_t index) const {
        const auto& [name, className] = m_controls[index];
        return m_resource.LoadObject(&form, name, className) != nullptr;
    }

private:
    FormParts() : m_resource(wxXRC_USE_LOCALE | wxXRC_NO_RELOADING) { m_resource.InitAllHandlers(); }

    static std::unique_ptr<FormParts> Split() {
        if (!pf::LoadXrcResources())
            return nullptr;
        const wxXmlNode* form = wxXmlResource::Get()->GetResourceNode(kFormName);
        if (!form || form->GetAttribute("class") != "wxPanel")
            return nullptr;
        std::unique_ptr<FormParts> parts(new FormParts);
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "resource");
        root->AddAttribute("version", "2.5.3.0");
        auto* panel = new wxXmlNode(wxXML_ELEMENT_NODE, "object");
        for (const wxXmlAttribute* a = form->GetAttributes(); a; a = a->GetNext())
            panel->AddAttribute(a->GetName(), a->GetValue());
        std::vector<wxXmlNode*> nodes{panel};
        std::set<wxString> names;
        for (const wxXmlNode* child = form->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            if (child->GetName() != "object") {
                panel->AddChild(new wxXmlNode(*child));
                continue;
            }
            const wxString name = child->GetAttribute("name");
            if (name.empty() || name == kFormName || !names.insert(name).second) {
                for (wxXmlNode* node : nodes)
                    delete node;
                delete root;
                return nullptr;
            }
            nodes.push_back(new wxXmlNode(*child));
            parts->m_controls.emplace_back(name, child->GetAttribute("class"));
        }
        // Added last to first: AddChild walks to the end of the list each time.
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
            root->InsertChild(*node, root->GetChildren());
        auto* document = new wxXmlDocument;
        document->SetRoot(root);
        if (!parts->m_resource.LoadDocument(document, "person editor form"))
            return nullptr;
        return parts;
    }

    mutable wxXmlResource m_resource;
    std::vector<std::pair<wxString, wxString>> m_controls;  // name and class, in the resource's order
};

// A form being made a control at a time.
struct FormInSteps {
    wxWeakRef<CXrcPanel> form;
    size_t next = 0;  // the control made next

    bool Begin(wxWindow* parent) {
        const FormParts* parts = FormParts::Get();
        if (!parts)
            return false;
        auto* panel = new CXrcPanel(kFormResource);
        if (!parts->MakePanel(*panel, parent)) {
            delete panel;
            return false;
        }
        form = panel;
        next = 0;
        return true;
    }
    bool IsDone() const { return next >= FormParts::Get()->GetControlCount(); }
    // False when a control could not be made; the form is then destroyed.
    bool MakeNext() {
        if (!form || !FormParts::Get()->MakeControl(*form, next)) {
            if (form)
                form->Destroy();
            form = nullptr;
            return false;
        }
        ++next;
        return true;
    }
    bool Finish() {
        while (form && !IsDone())
            if (!MakeNext())
                return false;
        return static_cast<bool>(form);
    }
};

// The hidden frame the form is made in, and the form; both go with the main window that owns the frame,
// and the weak references then read null.
wxWeakRef<wxFrame> s_waitingRoom;
FormInSteps s_stock;
bool s_idleBound = false;

CXrcPanel* MakeFormInOneGo(wxWindow* parent) {
    auto* form = new CXrcPanel(kFormResource);
    if (!form->CreateFromResource(parent)) {
        delete form;
        return nullptr;
    }
    return form;
}

void OnIdle(wxIdleEvent& event);

void StopWaitingForIdle() {
    if (s_idleBound && wxTheApp)
        wxTheApp->Unbind(wxEVT_IDLE, &OnIdle);
    s_idleBound = false;
}

void OnIdle(wxIdleEvent& event) {
    event.Skip();
    wxWindow* main = ProgramMainWindow();
    if (!main || main->IsBeingDeleted()) {
        StopWaitingForIdle();
        return;
    }
    if (!s_stock.form) {
        // A frame of the main window, never shown: as a child it neither keeps the program running nor
        // outlives the main window.
        if (!s_waitingRoom)
            s_waitingRoom = new wxFrame(main, wxID_ANY, wxString());
        if (!s_stock.Begin(s_waitingRoom.get())) {
            StopWaitingForIdle();
            return;
        }
    } else if (!s_stock.MakeNext()) {
        StopWaitingForIdle();
        return;
    }
    if (s_stock.IsDone())
        StopWaitingForIdle();
    else
        event.RequestMore();
}

}  // namespace

CXrcPanel* TakeForm(wxWindow* parent) {
    CXrcPanel* form = s_stock.Finish() ? s_stock.form.get() : nullptr;
    s_stock = FormInSteps();
    StopWaitingForIdle();
    if (form)
        form->Reparent(parent);
    else
        form = MakeFormInOneGo(parent);
    if (form)
        PrepareWhenIdle();
    return form;
}

void PrepareWhenIdle() {
    if (s_stock.form || s_idleBound || !wxTheApp || !ProgramMainWindow())
        return;
    wxTheApp->Bind(wxEVT_IDLE, &OnIdle);
    s_idleBound = true;
}

bool IsFormReady() {
    return s_stock.form && s_stock.IsDone();
}

CXrcPanel* MakeFormInSteps(wxWindow* parent) {
    FormInSteps steps;
    if (!steps.Begin(parent))
        return nullptr;
    return steps.Finish() ? steps.form.get() : nullptr;
}

}  // namespace editor_form
