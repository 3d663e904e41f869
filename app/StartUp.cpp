#include "app/StartUp.h"

#include "app/Application.h"
#include "app/CloseOnSignals.h"
#include "ui/StyleLoader.h"
#include "ui/Unit1.h"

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
    try {
        app.SetMainForm(StartMainWindow(app));
        return app.Run();
    } catch (const std::exception &e) {
        ReportFatal(QString::fromUtf8(e.what()));
        return 1;
    }
}
