#pragma once
// Each group of driver commands registers itself here.
namespace app {
void RegisterCoreCommands();
void RegisterServiceCommands();
void RegisterLevelCommands();
void RegisterRenderCommands();  // by the window module, for rendered runs
void RegisterPerfCommands();
void RegisterProgressCommands();  // achievements and records
}  // namespace app
