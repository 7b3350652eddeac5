// Injected into web pages after window.orientation is set: tells the page that the interface
// turned. A page may define its own Brevika_OrientationChange; it listens through
// window.onorientationchange otherwise.
if (typeof Brevika_OrientationChange !== 'function') {
    var Brevika_OrientationChange = function () {
        var degrees = window.orientation || 0;
        document.documentElement.setAttribute('data-orientation', String(degrees));
        if (typeof window.onorientationchange === 'function') window.onorientationchange();
    };
}
