// Defines one global so a script context can tell the bundle loaded.
globalThis.brindletResources = { ready: true };
