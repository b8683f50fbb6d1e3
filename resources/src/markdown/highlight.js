// highlight.js with every language, as the global `hljs` the preview page calls.
import hljs from 'highlight.js';

window.hljs = hljs;
