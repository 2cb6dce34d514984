// Running on the real desktop: the Qt backend of the layer.
#pragma once

namespace tickora::platform {

// Creates the application and installs the desktop backend. False (with a
// message on standard error) when there is no desktop to show windows on.
bool startDesktop(int& argc, char** argv);

}  // namespace tickora::platform
