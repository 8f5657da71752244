#include "platform/ui/DocumentTabs.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace ui {

namespace {

// The fewest characters a title keeps before its "…"; with them about fifteen tabs fit a narrow window.
constexpr int kShortestTitle = 6;

GtkNotebook* NotebookOf(wxWindow* client) {
    GtkWidget* widget = client ? static_cast<GtkWidget*>(client->GetHandle()) : nullptr;
    return widget && GTK_IS_NOTEBOOK(widget) ? GTK_NOTEBOOK(widget) : nullptr;
}

// The tooltip shows the whole title, also when the title is set on the same label again.
void OnTitleChanged(GtkLabel* label, GParamSpec*, gpointer) {
    gtk_widget_set_tooltip_text(GTK_WIDGET(label), gtk_label_get_text(label));
}

void ShareTab(GtkNotebook* notebook, GtkWidget* page) {
    GtkWidget* label = gtk_notebook_get_tab_label(notebook, page);
    if (label && GTK_IS_LABEL(label) && !g_object_get_data(G_OBJECT(label), "pelloran-shared")) {
        GtkLabel* text = GTK_LABEL(label);
        gtk_label_set_ellipsize(text, PANGO_ELLIPSIZE_END);
        gtk_label_set_width_chars(text, kShortestTitle);
        gtk_widget_set_halign(label, GTK_ALIGN_CENTER);
        OnTitleChanged(text, nullptr, nullptr);
        g_signal_connect(label, "notify::label", G_CALLBACK(OnTitleChanged), nullptr);
        g_object_set_data(G_OBJECT(label), "pelloran-shared", GINT_TO_POINTER(1));
    }
    gboolean expands = FALSE;
    gtk_container_child_get(GTK_CONTAINER(notebook), page, "tab-expand", &expands, nullptr);
    if (!expands)
        gtk_container_child_set(GTK_CONTAINER(notebook), page, "tab-expand", TRUE, nullptr);
}

// A new title comes as a new label in the tab.
void OnTabLabelChanged(GtkWidget* page, GParamSpec*, gpointer notebook) {
    ShareTab(GTK_NOTEBOOK(notebook), page);
}

void OnPageAdded(GtkNotebook* notebook, GtkWidget* page, guint, gpointer) {
    ShareTab(notebook, page);
    g_signal_connect(page, "child-notify::tab-label", G_CALLBACK(OnTabLabelChanged), notebook);
}

void OnPageRemoved(GtkNotebook* notebook, GtkWidget* page, guint, gpointer) {
    g_signal_handlers_disconnect_by_func(page, reinterpret_cast<gpointer>(OnTabLabelChanged), notebook);
}

}  // namespace

void ShareDocumentTabs(wxWindow* client) {
    GtkNotebook* notebook = NotebookOf(client);
    if (!notebook)
        return;
    for (int i = 0; i < gtk_notebook_get_n_pages(notebook); ++i)
        OnPageAdded(notebook, gtk_notebook_get_nth_page(notebook, i), static_cast<guint>(i), nullptr);
    g_signal_connect(notebook, "page-added", G_CALLBACK(OnPageAdded), nullptr);
    g_signal_connect(notebook, "page-removed", G_CALLBACK(OnPageRemoved), nullptr);
}

wxRect DocumentTabScreenRect(wxWindow* client, wxWindow* page) {
    GtkNotebook* notebook = NotebookOf(client);
    GtkWidget* widget = page ? static_cast<GtkWidget*>(page->GetHandle()) : nullptr;
    if (!notebook || !widget || gtk_notebook_page_num(notebook, widget) < 0)
        return wxRect();
    GtkWidget* label = gtk_notebook_get_tab_label(notebook, widget);
    if (!label || !gtk_widget_get_child_visible(label) || !gtk_widget_get_mapped(label))
        return wxRect();
    GdkWindow* window = gtk_widget_get_window(label);
    if (!window)
        return wxRect();
    // A label draws on its tab's window: its allocation is a place in that window.
    GtkAllocation box;
    gtk_widget_get_allocation(label, &box);
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    return wxRect(x + box.x, y + box.y, box.width, box.height);
}

}  // namespace ui
