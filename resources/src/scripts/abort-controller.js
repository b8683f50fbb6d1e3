// Stands in for the browser's AbortController, which a bare script engine lacks: the stream
// library that the model generator loads asks for it at load time, and generation never aborts.
class AbortSignal {
  constructor() {
    this.aborted = false;
  }
  addEventListener() {}
  removeEventListener() {}
}

class AbortController {
  constructor() {
    this.signal = new AbortSignal();
  }
  abort() {
    this.signal.aborted = true;
  }
}

module.exports = AbortController;
module.exports.AbortSignal = AbortSignal;
module.exports.default = AbortController;
