// Links every object of the headless core (see CMakeLists.txt); it is built,
// never run.
int main() { return 0; }
