// The IP lookup's map page, served from "map/" (the application publishes the document itself):
// our script (src/map/) and Leaflet's script, style sheet and images.
import fs from 'node:fs';
import path from 'node:path';

export default async function ({ modules, copy }) {
  const version = JSON.parse(fs.readFileSync(path.join(modules, 'leaflet/package.json'), 'utf8')).version;
  if (version !== '1.9.4') {
    throw new Error(`leaflet is ${version}, the map page needs 1.9.4`);
  }
  const folder = 'map';
  copy('src/map/map.js', `${folder}/map.js`);
  copy('node_modules/leaflet/dist/leaflet.js', `${folder}/leaflet.js`);
  copy('node_modules/leaflet/dist/leaflet.css', `${folder}/leaflet.css`);
  copy('node_modules/leaflet/LICENSE', `${folder}/LICENSE`);
  for (const image of fs.readdirSync(path.join(modules, 'leaflet/dist/images'))) {
    copy(`node_modules/leaflet/dist/images/${image}`, `${folder}/images/${image}`);
  }
}
