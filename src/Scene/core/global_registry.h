#pragma once
// Automation and tests reach the app's globals by name. A secret can be set,
// never read. Start-up hands the lookup to the automation driver.
#include "automation.h"

#include <vector>

using GlobalEntry = automation::Global;

const std::vector<GlobalEntry>& globalRegistry();
const GlobalEntry* findGlobal(const QString& name);
