// ThreadSanitizer suppressions for programs whose QThreads stop or signal across threads (ThreadSanitizer builds only).
//
// Qt is not built for the checker, and Qt 6 synchronises through its own
// futex-based mutex, which the checker cannot see. So it misses two orders
// that Qt guarantees, both between Qt's own calls:
// - QThread::wait() may return once the thread has finished, before the
//   finished thread's last wake-up of its wait condition is seen as done;
//   the waiter then destroys the condition;
// - a queued signal's event is made in the emitting thread and posted under
//   that mutex, then delivered or discarded in the receiving thread; its
//   arguments are copied into the event in the emitting thread and read by
//   the receiving slot (through QSlotObject);
// glibc's tzset() (called under Qt's time functions) guards its state with a
// lock of glibc's own, also unseen by the checker. The same holds for GLib's
// wake-up descriptor of the event dispatcher (made in a thread's loop, written
// by whoever posts to it), for QtTest's watchdog thread, whose condition
// QTest deletes after joining the thread, and for Qt Gui's image conversions,
// which split large images over its thread pool while painting.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:QCoreApplication::postEvent\n"
           "race:QCoreApplication::removePostedEvents\n"
           "race:QCoreApplicationPrivate::sendPostedEvents\n"
           "race:QMetaCallEvent\n"
           "race:QMetaType::create\n"
           "race:QtPrivate::QSlotObject\n"
           "race:libQt6Gui.so\n"
           "race:QRunnable::create\n"
           "race:QThreadPoolPrivate::enqueueTask\n"
           "race:tzset_internal\n"
           "race:libglib-2.0.so\n"
           "race:libQt6Test.so\n";
}
