// A program that only carries a library search path, for the search path check to read.
int main()
{
    return 0;
}
