#include "app/Application.h"
#include "app/SessionBus.h"
#include "app/StartUp.h"

int main(int argc, char *argv[])
{
    AvoidSessionBusAutolaunch();
    Application app(argc, argv);
    return StartUp(app);
}
