#include "app/StartUp.h"

#include "app/Application.h"
#include "app/CloseOnSignals.h"
#include "ui/StyleLoader.h"
#include "data/AdoComponents.h"
#include "data/Deployment.h"
#include "ui/Unit1.h"

#include <cstdlib>

namespace {

// A lost display (the X server gone, the session ended under us) makes Qt end the process
// through exit(): the window cannot close any more, but the data file must not outlive us.
void releaseDataFileAtExit()
{
    if (Form1 && Form1->ADOConnection1)
        Form1->ADOConnection1->dataFile().Release();
}

} // namespace

TForm1 *StartMainWindow(QApplication &app)
{
    InitializeApplication(app);
    TrySetStyle(QStringLiteral("Tablet Light"), true);
    SetApplicationTitle(QStringLiteral("QuelorinKelvaro"));
    return CreateForm(Form1);
}

int StartUp(Application &app)
{
    // A logout, kill or Ctrl+C ends the program as 退出 does, from the start on.
    CloseOnSignals closer;
    std::atexit(releaseDataFileAtExit);
    try {
        app.SetMainForm(StartMainWindow(app));
        closer.closeIfRequestedEarly();
        return app.Run();
    } catch (const std::exception &e) {
        ReportFatal(QString::fromUtf8(e.what()));
        return 1;
    }
}
