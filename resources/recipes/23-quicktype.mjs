// The model generator's script "scripts/quicktype.js": quicktype-core bundled for a bare script
// engine (no DOM, no Node), filling the host's `window` object. The browser globals its libraries
// ask for come from src/scripts/engine-globals.js and src/scripts/abort-controller.js.
import path from 'node:path';

export default async function ({ root, bundle }) {
  await bundle('src/scripts/quicktype.js', 'scripts/quicktype.js', {
    inject: [path.join(root, 'src/scripts/engine-globals.js')],
    alias: { 'abort-controller': path.join(root, 'src/scripts/abort-controller.js') },
  });
}
