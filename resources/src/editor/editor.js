// The code editor page. The host drives the global `editor` (an Ace editor) with short
// statements and hears from the page through three messages:
//   aceEditorDidReady       once `editor` exists
//   aceEditorDidChanged     the whole text, after the text changed
//   aceEditorCursorDidChange (posted by a listener the host installs)
(function () {
  'use strict';

  var handlers = window.webkit.messageHandlers;

  // Modes and themes load from this page's folder; no worker scripts are started.
  ace.config.set('basePath', location.href.replace(/[^/]*([?#].*)?$/, ''));
  var editor = ace.edit('editor', {
    useWorker: false,
    showPrintMargin: false,
    fontSize: 16,
    wrap: true,
  });
  window.editor = editor;

  // Text set by the host is not posted back: the host already holds it, and the editor keeps
  // line breaks in one style, so an echo could rewrite text nobody edited.
  var session = editor.getSession();
  var hostWrites = 0;
  var setValue = session.setValue;
  session.setValue = function () {
    hostWrites += 1;
    try {
      return setValue.apply(this, arguments);
    } finally {
      hostWrites -= 1;
    }
  };

  // One message per batch of changes (a replace is a removal and an insertion).
  var changePending = false;
  editor.on('change', function () {
    if (hostWrites > 0 || changePending) {
      return;
    }
    changePending = true;
    Promise.resolve().then(function () {
      changePending = false;
      handlers.aceEditorDidChanged.postMessage(editor.getValue());
    });
  });

  handlers.aceEditorDidReady.postMessage(null);
})();
