// A download the page policy lets the user be asked about (TChromiumWindow::OnDownload): a
// save dialog in the Downloads folder under the name the policy proposes, then a window of
// its own beside the window that asked, with its progress and a clear end or error.
#pragma once

#include <memory>

class QWidget;

namespace nMotor {
class TnDownload;
}

namespace nDownloads {

// Asks where to save `ADownload`, modal over `AJanela`, and accepts it there; a declined one
// is left unaccepted (the engine layer cancels it). Closing its window while it runs cancels
// it.
void Oferecer(QWidget* AJanela, const std::shared_ptr<nMotor::TnDownload>& ADownload);

} // namespace nDownloads
