#pragma once
// Each group of driver commands registers itself here.
namespace app {
void RegisterCoreCommands();
void RegisterServiceCommands();
void RegisterLevelCommands();
void RegisterMenuCommands();
void RegisterRenderCommands();
void RegisterPerfCommands();
}  // namespace app
