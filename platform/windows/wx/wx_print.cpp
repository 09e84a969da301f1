// The print dialog on GTK's own: the toolkit's wxPrintDialog only works inside a print operation
// that renders the pages itself (on its own it ends in an error), while ours only chooses the
// printer, or the file for "Print to File", and our printer layer makes the document.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/window.h>

#include "platform/windows/backend.h"
#include "platform/windows/wx/wx_parts.h"

namespace korvel::win::wxparts {

bool ChoosePrintSetupGtk(wxWindow* owner, PrintSetup& setup) {
  GtkWindow* parent = nullptr;
  if (owner && owner->GetHandle()) {
    GtkWidget* top = gtk_widget_get_toplevel(owner->GetHandle());
    if (GTK_IS_WINDOW(top)) parent = GTK_WINDOW(top);
  }
  GtkWidget* widget = gtk_print_unix_dialog_new("Print", parent);
  GtkPrintUnixDialog* dialog = GTK_PRINT_UNIX_DIALOG(widget);
  // The document is always a PDF of ours: "Print to File" offers that alone, and there is no
  // preview of it here.
  gtk_print_unix_dialog_set_manual_capabilities(
      dialog, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_COPIES));
  GtkPrintSettings* settings = gtk_print_settings_new();
  if (!setup.printer.empty()) gtk_print_settings_set_printer(settings, ToWx(setup.printer).utf8_str());
  gtk_print_settings_set_n_copies(settings, setup.copies > 0 ? setup.copies : 1);
  gtk_print_settings_set_orientation(settings, setup.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                               : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_print_unix_dialog_set_settings(dialog, settings);
  g_object_unref(settings);

  bool chosen = gtk_dialog_run(GTK_DIALOG(widget)) == GTK_RESPONSE_OK;
  if (chosen) {
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
    GtkPrintSettings* answer = gtk_print_unix_dialog_get_settings(dialog);
    setup.copies = gtk_print_settings_get_n_copies(answer);
    setup.landscape = gtk_print_settings_get_orientation(answer) == GTK_PAGE_ORIENTATION_LANDSCAPE;
    setup.printer.clear();
    setup.file.clear();
    if (!printer) {
      chosen = false;
    } else if (gtk_printer_is_virtual(printer)) {
      // "Print to File": its file, as the file system spells it.
      const gchar* uri = gtk_print_settings_get(answer, GTK_PRINT_SETTINGS_OUTPUT_URI);
      gchar* path = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
      if (path) setup.file = path;
      chosen = path != nullptr;
      g_free(path);
    } else {
      setup.printer = FromWx(wxString::FromUTF8(gtk_printer_get_name(printer)));
    }
    g_object_unref(answer);
  }
  gtk_widget_destroy(widget);
  return chosen;
}

}  // namespace korvel::win::wxparts
