// What the game asks of the page's browser beyond emscripten's own libraries: the saved
// progress in IndexedDB, the history's back, whether there is a touch screen, pages opened in
// a new tab, and a problem told over the canvas. Linked into trackpaws.js with --js-library.

mergeInto(LibraryManager.library, {
  $storeSync: { running: false, again: false, mounted: false },

  // The folder's changes not yet known to be in IndexedDB, kept in localStorage, which the
  // browser keeps as soon as it is written: a tab killed in the middle of a write to IndexedDB
  // loses nothing. Each change is one of { write: path, at, bytes }, { truncate: path, size },
  // { unlink: path } (bytes in base64). Played again over what IndexedDB holds, in order, they
  // give the folder as it was: what IndexedDB may already hold of them is written the same again.
  $storeJournal__deps: ['$storeSync'],
  $storeJournal: {
    key: 'trackpaws-store-journal',
    changes: [],  // made since the last frame, not yet in localStorage
    kept: 0,      // changes in localStorage

    watch: function (folder) {
      const inside = (path) => typeof path === 'string' && path.startsWith(folder + '/');
      const note = (change) => storeJournal.changes.push(change);
      const write = FS.write;
      FS.write = function (stream, buffer, offset, length, position) {
        const at = typeof position === 'number' ? position : stream.position;
        const written = write.apply(this, arguments);
        if (inside(stream.path) && written > 0) {
          const bytes = new Uint8Array(buffer.buffer, buffer.byteOffset + offset, written);
          note({ write: stream.path, at, bytes: storeJournal.encode(bytes) });
        }
        return written;
      };
      const truncate = FS.truncate;
      FS.truncate = function (path, size) {
        truncate.apply(this, arguments);
        const name = typeof path === 'string' ? path : FS.getPath(path);
        if (inside(name)) note({ truncate: name, size });
      };
      const unlink = FS.unlink;
      FS.unlink = function (path) {
        unlink.apply(this, arguments);
        if (inside(path)) note({ unlink: path });
      };
    },

    encode: function (bytes) {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(text);
    },

    decode: function (text) {
      const chars = atob(text);
      const bytes = new Uint8Array(chars.length);
      for (let i = 0; i < chars.length; ++i) bytes[i] = chars.charCodeAt(i);
      return bytes;
    },

    read: function () {
      return JSON.parse(localStorage.getItem(storeJournal.key) || '[]');
    },

    // The changes made since the last call are in localStorage when this returns.
    keep: function () {
      const all = storeJournal.read().concat(storeJournal.changes);
      localStorage.setItem(storeJournal.key, JSON.stringify(all));
      storeJournal.changes = [];
      storeJournal.kept = all.length;
    },

    // The first `count` changes are in IndexedDB.
    forget: function (count) {
      const left = storeJournal.read().slice(count);
      if (left.length) localStorage.setItem(storeJournal.key, JSON.stringify(left));
      else localStorage.removeItem(storeJournal.key);
      storeJournal.kept = left.length;
    },

    // Plays the kept changes over the folder as IndexedDB gave it back; whether there were any.
    replay: function () {
      const kept = storeJournal.read();
      // A file made after IndexedDB last had the folder is made again.
      const made = (path) => {
        if (!FS.analyzePath(path).exists) FS.writeFile(path, new Uint8Array(0));
        return path;
      };
      for (const change of kept) {
        if (change.write) {
          const stream = FS.open(made(change.write), 'r+');
          const bytes = storeJournal.decode(change.bytes);
          FS.write(stream, bytes, 0, bytes.length, change.at);
          FS.close(stream);
        } else if (change.truncate) {
          FS.truncate(made(change.truncate), change.size);
        } else if (change.unlink && FS.analyzePath(change.unlink).exists) {
          FS.unlink(change.unlink);
        }
      }
      storeJournal.kept = kept.length;
      return kept.length > 0;
    },
  },

  // Mounts `folder` on IndexedDB and reads it back with the changes kept since, then calls
  // trackpaws_store_opened with the problem, or an empty text once the folder holds them.
  trackpaws_store_open__deps: ['$storeSync', '$storeJournal', '$storeSave', '$IDBFS'],
  trackpaws_store_open: function (folderText) {
    const folder = UTF8ToString(folderText);
    const opened = (problem) => {
      Module.ccall('trackpaws_store_opened', null, ['string'], [problem ? String(problem) : '']);
    };
    try {
      FS.mkdir(folder);
      if (typeof indexedDB === 'undefined') throw new Error('this browser has no IndexedDB');
      FS.mount(IDBFS, {}, folder);
      // Whether a write to IndexedDB is still under way, for whoever waits to close the page.
      Module.storeSaving = () => storeSync.running || storeSync.again;
      FS.syncfs(true, (error) => {
        if (error) return opened(error.message || error);
        try {
          storeSync.mounted = true;
          const replayed = storeJournal.replay();
          storeJournal.watch(folder);
          if (replayed) storeSave();
          opened('');
        } catch (problem) {
          opened(problem.message || problem);
        }
      });
    } catch (error) {
      opened(error.message || error);
    }
  },

  // Hands the folder to IndexedDB, one write at a time: changes made during a write follow it
  // at once, and the kept changes IndexedDB has are forgotten. A refused write calls
  // trackpaws_store_write_failed.
  $storeSave__deps: ['$storeSync', '$storeJournal'],
  $storeSave: function () {
    if (storeSync.running) {
      storeSync.again = true;
      return;
    }
    storeSync.running = true;
    storeSync.again = false;
    const covered = storeJournal.kept;  // all made before IndexedDB reads the folder
    FS.syncfs(false, (error) => {
      storeSync.running = false;
      if (error) {
        Module.ccall('trackpaws_store_write_failed', null, ['string'],
                     [String(error.message || error)]);
      } else {
        storeJournal.forget(covered);
      }
      if (storeSync.again) storeSave();
    });
  },

  // Keeps the folder's changes since the last call in localStorage at once, then saves them to
  // IndexedDB. Call after every frame.
  trackpaws_store_flush__deps: ['$storeSync', '$storeJournal', '$storeSave'],
  trackpaws_store_flush: function () {
    if (!storeSync.mounted || storeJournal.changes.length === 0) return;
    try {
      storeJournal.keep();
    } catch (error) {
      // No room in localStorage: IndexedDB alone keeps the change, a moment later.
      storeJournal.changes = [];
      console.warn('trackpaws: a change waits for IndexedDB alone: ' + (error.message || error));
    }
    storeSave();
  },

  // The page keeps one history entry of its own above the game's, so the browser's back lands
  // here as the game's back key (trackpaws_back) and leaves the player on the page. Browsers
  // skip entries made without the player's touch or key, so each is made at the next gesture.
  trackpaws_watch_history: function () {
    let entered = false;
    const enter = () => {
      if (entered) return;
      history.pushState({ trackpaws: true }, '');
      entered = true;
    };
    for (const gesture of ['pointerup', 'touchend', 'keydown']) {
      window.addEventListener(gesture, enter, { capture: true });
    }
    window.addEventListener('popstate', () => {
      entered = false;
      Module.ccall('trackpaws_back', null, [], []);
    });
  },

  // Sound waits for the player's first touch, click or key, as a phone's browser makes it wait:
  // the same on every browser, and nothing the game plays before is lost, since the sounds'
  // clock waits with them.
  trackpaws_hold_sound_until_gesture__deps: ['$AL'],
  trackpaws_hold_sound_until_gesture: function () {
    const sound = AL.currentCtx && AL.currentCtx.audioCtx;
    if (!sound) return;
    const gestures = ['pointerdown', 'touchstart', 'mousedown', 'keydown'];
    const start = () => {
      sound.resume();
      for (const gesture of gestures) window.removeEventListener(gesture, start, true);
    };
    sound.suspend();
    for (const gesture of gestures) window.addEventListener(gesture, start, true);
  },

  trackpaws_has_touch_screen: function () {
    return navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  },

  trackpaws_open_url: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  // The moment the first frame is drawn, in milliseconds after the page started.
  trackpaws_first_frame_shown: function () {
    if (Module.firstFrameAt === undefined) Module.firstFrameAt = performance.now();
  },

  trackpaws_show_problem: function (text) {
    if (Module.showProblem) Module.showProblem(UTF8ToString(text));
  },
});
