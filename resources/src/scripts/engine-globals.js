// Globals of a browser that the model generator's libraries use and a bare script engine lacks.
// The bundler puts these in place of the free names, so the host's global object stays as it is.
export const performance = {
  now: () => Date.now(),
};
