#pragma once

class QLabel;
class QWidget;
namespace Ui {
class TForm1;
}

// The window's look at a zoom of its designed layout (Scaling.h): fonts, the portrait, and the
// labels placed by their text.
namespace formlayout {

// readerPixels: the details pane's text size of the reader's choice, at the design scale.
void ApplyFonts(QWidget *window, const Ui::TForm1 &ui, double zoom, int readerPixels);
void ApplyPortrait(QLabel *image, double zoom);
void PlaceLabels(const Ui::TForm1 &ui);

} // namespace formlayout
