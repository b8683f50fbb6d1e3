// The native editor's highlighter script: highlight.js with every language, as the global `hljs`
// of a script context (no page, no window).
import hljs from 'highlight.js';

globalThis.hljs = hljs;
