#pragma once

// Turns the project document's notifications into the private messages of the windows that show
// them (the program's message table). Installed once at start-up.
void RouteProjectNotifications();
