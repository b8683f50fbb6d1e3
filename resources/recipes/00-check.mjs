// A tiny bundle that proves the pipeline: the build fails if esbuild cannot bundle.
export default async function ({ bundle }) {
  await bundle('src/check.js', 'scripts/check.js');
}
