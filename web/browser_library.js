// What the game asks of the page's browser beyond emscripten's own libraries: the saved
// progress in IndexedDB, the history's back, whether there is a touch screen, pages opened in
// a new tab, and a problem told over the canvas. Linked into trackpaws.js with --js-library.

mergeInto(LibraryManager.library, {
  $storeSync: { running: false, again: false, mounted: false },

  // Mounts `folder` on IndexedDB and reads it back, then calls trackpaws_store_opened with
  // the problem, or an empty text once the folder holds what IndexedDB kept.
  trackpaws_store_open__deps: ['$storeSync', '$IDBFS'],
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
        storeSync.mounted = !error;
        opened(error ? (error.message || error) : '');
      });
    } catch (error) {
      opened(error.message || error);
    }
  },

  // Hands the folder's changes to IndexedDB, one write at a time: changes made during a
  // write follow it at once. A refused write calls trackpaws_store_write_failed.
  trackpaws_store_flush__deps: ['$storeSync'],
  trackpaws_store_flush: function () {
    if (!storeSync.mounted) return;
    if (storeSync.running) {
      storeSync.again = true;
      return;
    }
    const run = () => {
      storeSync.running = true;
      storeSync.again = false;
      FS.syncfs(false, (error) => {
        storeSync.running = false;
        if (error) {
          Module.ccall('trackpaws_store_write_failed', null, ['string'],
                       [String(error.message || error)]);
        }
        if (storeSync.again) run();
      });
    };
    run();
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
