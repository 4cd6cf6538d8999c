#pragma once

namespace engine {

/// Registers the UI components, records and enums with the type registry (designer fields,
/// events and operations). The app and scene tests call it before loading scenes; calling it
/// again is harmless.
void RegisterUiTypes();

}  // namespace engine
