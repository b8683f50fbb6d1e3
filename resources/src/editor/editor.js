// The code editor page. The host drives the global `editor` (an Ace editor) with short
// statements and hears from the page through three messages:
//   aceEditorDidReady       once `editor` exists
//   aceEditorDidChanged     the whole text, after the text changed; a long one in parts: every
//                           part but the last as aceEditorTextPart, the last as aceEditorDidChanged
//   aceEditorCursorDidChange (posted by a listener the host installs)
//   aceEditorDidSync        once the page has taken the keys a syncAfterKeys call names
//   aceEditorTextTooLong    {length, changed} in place of a text longer than limitTextLength allows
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
  // line breaks in one style, so an echo could rewrite text nobody edited. The caret stays where
  // it was (within the new text): a click the page took just before the text came keeps its place
  // for the keys that follow it.
  var session = editor.getSession();
  var hostWrites = 0;
  var setValue = session.setValue;
  session.setValue = function () {
    hostWrites += 1;
    var caret = editor.getCursorPosition();
    try {
      return setValue.apply(this, arguments);
    } finally {
      editor.selection.moveTo(caret.row, caret.column);
      hostWrites -= 1;
    }
  };

  // A view made shorter (a notice above it, a smaller window) keeps a caret that was in view in
  // view. Ace keeps the top line where it was, which would leave a caret near the bottom edge
  // below it until the next key.
  editor.renderer.on('resize', function (oldSize) {
    var renderer = editor.renderer;
    var height = renderer.$size.scrollerHeight;
    if (!oldSize || !oldSize.scrollerHeight || !height || height >= oldSize.scrollerHeight) {
      return;
    }
    var top = renderer.$cursorLayer.getPixelPosition(null, false).top;
    var scrollTop = renderer.scrollTop;
    var wasInView = top >= scrollTop && top + renderer.lineHeight <= scrollTop + oldSize.scrollerHeight;
    if (wasInView) {
      renderer.scrollCursorIntoView();
    }
  });

  // The longest text the host takes (limitTextLength). A longer one is refused here, so the host
  // never has to take it in: a paste that would make the text longer does not happen, and an edit
  // that made it longer (a drop, say) is reported by its length alone.
  var maximumLength = Infinity;
  window.limitTextLength = function (length) {
    maximumLength = length > 0 ? length : Infinity;
  };
  function tooLong(length, changed) {
    handlers.aceEditorTextTooLong.postMessage({ length: length, changed: changed });
  }
  function textLength() {
    var document = session.getDocument();
    var lines = document.getLength();
    var length = (lines - 1) * document.getNewLineCharacter().length;
    for (var row = 0; row < lines; row += 1) {
      length += document.getLine(row).length;
    }
    return length;
  }
  editor.commands.on('exec', function (e) {
    if (e.command.name !== 'paste' || maximumLength === Infinity) {
      return;
    }
    var text = e.args && typeof e.args.text === 'string' ? e.args.text : '';
    var ranges = editor.selection.getAllRanges ? editor.selection.getAllRanges() : [editor.getSelectionRange()];
    var length = textLength();
    ranges.forEach(function (range) {
      length += text.length - session.getTextRange(range).length;
    });
    if (length > maximumLength) {
      e.preventDefault();
      e.stopPropagation();
      tooLong(length, false);
    }
  });

  // A long text goes to the host in parts, each a message of its own, so the host never decodes
  // megabytes in one go. A surrogate pair stays in one part.
  var partLength = 64 * 1024;
  function postText(text) {
    var from = 0;
    while (text.length - from > partLength) {
      var to = from + partLength;
      var last = text.charCodeAt(to - 1);
      if (last >= 0xD800 && last <= 0xDBFF) {
        to -= 1;
      }
      handlers.aceEditorTextPart.postMessage(text.slice(from, to));
      from = to;
    }
    handlers.aceEditorDidChanged.postMessage(from === 0 ? text : text.slice(from));
  }

  // One message per batch of changes (a replace is a removal and an insertion).
  var changePending = false;
  editor.on('change', function () {
    if (hostWrites > 0 || changePending) {
      return;
    }
    changePending = true;
    Promise.resolve().then(function () {
      changePending = false;
      var text = editor.getValue();
      if (text.length > maximumLength) {
        tooLong(text.length, true);
        return;
      }
      postText(text);
    });
  });

  // The key presses the page has taken. Keys come from the host apart from its statements, and
  // may still be on their way when a statement arrives: before the host reads the text (at an
  // end), it asks to hear back once the page has taken as many keys as it sent. Keys the host
  // gave up waiting for once are counted as taken: they are not coming.
  var keysTaken = 0;
  var syncs = [];
  var answerPlanned = false;
  function answerSyncs() {
    // On a later task: a key's text comes in an input event of its own, after its keydown.
    if (answerPlanned) {
      return;
    }
    answerPlanned = true;
    setTimeout(function () {
      answerPlanned = false;
      while (syncs.length > 0 && syncs[0] <= keysTaken) {
        syncs.shift();
        handlers.aceEditorDidSync.postMessage(null);
      }
    }, 0);
  }
  window.addEventListener('keydown', function (event) {
    if (!event.isTrusted) {
      return;
    }
    keysTaken += 1;
    if (syncs.length > 0) {
      answerSyncs();
    }
  }, true);
  window.syncAfterKeys = function (keys, givenUp) {
    keysTaken = Math.max(keysTaken, givenUp);
    syncs.push(keys);
    answerSyncs();
  };

  handlers.aceEditorDidReady.postMessage(null);
})();
