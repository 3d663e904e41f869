#include "StartUp.h"

#include "Application.h"
#include "StyleManager.h"
#include "Unit1.h"

int StartUp(Application &app)
{
    try {
        app.Initialize();
        TrySetStyle(QStringLiteral("Tablet Light"), true);
        app.SetTitle(QStringLiteral("QuelorinKelvaro"));
        app.CreateForm(Form1);
        return app.Run();
    } catch (const std::exception &e) {
        ReportFatal(QString::fromUtf8(e.what()));
        return 1;
    }
}
