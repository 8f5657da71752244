#pragma once
// The person editor's form made ahead of the editor that shows it. GTK makes the form's hundred controls
// slowly: every control asks for its natural size, and each ask costs more the more controls its parent
// already holds, so making the form from its resource in one go is most of an editor's opening. One form is
// kept made in a hidden window, a control at each idle moment so that the program stays responsive while
// it is made; the next editor takes it (finishing it first when it is not complete) and the next form is
// begun once the program is idle again. An editor that finds none begun makes its own in one go, as before.
class CXrcPanel;
class wxWindow;

namespace editor_form {

// The form from resource 161, a child of parent: the one made ahead when there is one, else made now. Null
// when the resource cannot be loaded. A form taken is replaced while the program is idle.
CXrcPanel* TakeForm(wxWindow* parent);

// Begins a form while the program is idle, unless one is ready or begun. Needs the main window, which owns
// the hidden window the form waits in (and so ends it with the program); without one nothing is made ahead.
void PrepareWhenIdle();

// Whether a complete form made ahead is waiting.
bool IsFormReady();

// The form from resource 161 made a control at a time, as the stock makes it; null when the resource cannot
// be loaded. For the test that it equals the form made in one go.
CXrcPanel* MakeFormInSteps(wxWindow* parent);

}  // namespace editor_form
