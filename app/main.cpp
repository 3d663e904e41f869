#include "app/Application.h"
#include "app/StartUp.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    return StartUp(app);
}
