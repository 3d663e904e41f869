#pragma once

class Application;

// The start-up steps from the style to the end of the message loop; returns the exit code.
int StartUp(Application &app);
