// The indenter script: defines the global `indent` whose `js(text, { tabString })` re-indents
// brace-structured source text line by line, keeping its line breaks.
import indentLibrary from 'indent.js/lib/indent.js';

// The library always joins lines with CR LF; text that came with plain LF keeps plain LF.
function js(text, options) {
  const result = indentLibrary.js(text, options);
  if (typeof result === 'string' && !String(text).includes('\r\n')) {
    return result.replace(/\r\n/g, '\n');
  }
  return result;
}

globalThis.indent = { js };
