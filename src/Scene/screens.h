#pragma once
// Registers every screen of the app with the scene manager by its name.
void registerScreens();
